#include "platform/win32/NamedMutex.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace win32
{
    namespace
    {
        // An abstract socket name is at most sizeof(sun_path) - 1 bytes. Longer
        // names keep their beginning and end in a hash, so two long names that
        // differ only past the cut still name different locks.
        std::string socketName(const std::string& name)
        {
            constexpr std::size_t limit = sizeof(sockaddr_un::sun_path) - 1;
            if (name.size() <= limit)
                return name;
            std::uint64_t hash = 14695981039346656037ull;
            for (unsigned char c : name)
                hash = (hash ^ c) * 1099511628211ull;
            char suffix[18];
            std::snprintf(suffix, sizeof suffix, "#%016llx", static_cast<unsigned long long>(hash));
            return name.substr(0, limit - std::strlen(suffix)) + suffix;
        }
    }

    NamedMutex::NamedMutex(const std::string& name)
    {
        const std::string bound = socketName(name);
        socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket_ < 0)
            return;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The leading zero byte puts the name in the abstract namespace.
        address.sun_path[0] = '\0';
        std::memcpy(address.sun_path + 1, bound.data(), bound.size());
        const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + bound.size());
        if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), length) != 0)
        {
            alreadyExists_ = errno == EADDRINUSE;
            ::close(socket_);
            socket_ = -1;
        }
    }

    NamedMutex::~NamedMutex()
    {
        close();
    }

    void NamedMutex::close()
    {
        if (socket_ >= 0)
            ::close(socket_);
        socket_ = -1;
    }
}
