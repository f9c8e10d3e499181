/*
 * Builds and recognises kaleidoscope face references by joining the shared prefix texts, with the
 * seed written in decimal.
 */
#include "settings/facereference.h"

QString kaleidoscopePrefix()
{
    return QLatin1String(kBuiltinPrefix) + QLatin1String(kKaleidoscopeName) + u':';
}

bool isKaleidoscopeReference(const QString &reference)
{
    return reference.startsWith(kaleidoscopePrefix());
}

QString kaleidoscopeReference(quint64 seed)
{
    return kaleidoscopePrefix() + QString::number(seed);
}
