/*
 * Gives the callback base's virtual destructor its single out-of-line definition.
 */
#include "engine/SoundSulkCallback.h"

namespace Tovik
{
    SoundSulkCallback::~SoundSulkCallback() = default;
}
