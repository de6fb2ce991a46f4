/*
 * Lets a label copy its kept picture instead of drawing anew.
 */
#include "keptpictures.h"

bool copiesKeptPictures()
{
    return true;
}
