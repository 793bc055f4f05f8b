#pragma once

#include "interfaces/SoundSulkCallbackInterface.h"

namespace Tovik
{
    // The blow callback the sound engine owns: a SoundSulkCallbackInterface
    // that can be deleted through its base. The script layer derives its
    // callback from it; blow stays abstract.
    class SoundSulkCallback
        : public SoundSulkCallbackInterface
    {
    public:
        void blow( float _strength ) override = 0;

        virtual ~SoundSulkCallback();
    };
}
