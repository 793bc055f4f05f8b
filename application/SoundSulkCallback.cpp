/*
 * Gives the callback's defaulted destructor its single out-of-line definition.
 */
#include "application/SoundSulkCallback.h"

namespace Tovik
{
    SoundSulkCallback::~SoundSulkCallback() = default;
}
