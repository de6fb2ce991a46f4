/*
 * Makes a label draw its text anew at each paint.
 */
#include "keptpictures.h"

bool copiesKeptPictures()
{
    return false;
}
