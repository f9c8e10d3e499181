#pragma once

#include <QString>

// Texts every module shares when it builds or reads a face reference.
inline constexpr char kBuiltinPrefix[] = "builtin:";
inline constexpr char kKaleidoscopeName[] = "kaleidoscope";
inline constexpr char kBuiltinDisplayName[] = "built-in";

// "builtin:kaleidoscope:" - the prefix of every kaleidoscope reference.
QString kaleidoscopePrefix();
bool isKaleidoscopeReference(const QString &reference);
QString kaleidoscopeReference(quint64 seed);
