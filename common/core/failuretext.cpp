/*
 * Adds a full stop after a closing letter, but not after "!".
 */
#include "failuretext.h"

QString failureText(const QString &message)
{
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}
