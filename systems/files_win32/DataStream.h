#pragma once

#include "interfaces/DataStreamInterface.h"

namespace Tovik
{
    // The file back-end's streams, which the file system must tell apart when
    // they come back: memory streams are destroyed, file streams pooled.
    class DataStream
        : public DataStreamInterface
    {
    public:
        virtual bool isMemory() const = 0;

    protected:
        ~DataStream() = default;
    };
}
