#pragma once

#include <QString>

// Removes from dir (not below it) what our atomic saves leave behind when
// the program is killed between writing a file and renaming it into place:
// regular files named like a clock or index file ("NAME.cfg"), a kept copy
// of one ("NAME.cfg.bad") or the channel file, followed by a dot and the six
// random letters of the save. Suffixes that read as a word (all lower case,
// all upper case or capitalised, as in "Kitchen.cfg.backup") are taken for
// the user's own files and stay; so does a stale file with such a suffix,
// which is harmless as it is never listed as a clock. Call it only while no
// save can be under way in dir. Returns how many files were removed.
int removeStaleTemporaries(const QString &dir);
