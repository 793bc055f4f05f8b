#pragma once

// Reads an effect file (README.md): its header, then its body's folders and
// emitters. Anything the format does not allow refuses the whole file.

#include "platform/particles/EffectDefinition.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plume
{
    class ContainerParser
    {
    public:
        // The longest body a header may announce, in bytes.
        static constexpr std::size_t MAX_BODY_LENGTH = 1048576;
        static constexpr std::size_t MAX_ENTRIES = 4096;
        static constexpr std::size_t MAX_FOLDER_DEPTH = 8;
        static constexpr std::size_t MAX_TYPES = 64;
        static constexpr std::size_t MAX_TEXTURES = 64;
        static constexpr std::size_t MAX_NAME_LENGTH = 255;

        // The header at the address: its own length and the body's; false
        // when it is no effect file's header. It is read one character at a
        // time, none after the first that does not fit.
        static bool readHeader( const char * _data, std::size_t & _headerLength, std::size_t & _bodyLength );

        // The whole file at the address, read no further than its body;
        // false, with no entries, when it is refused.
        static bool parseFile( const void * _data, std::vector<ContainerEntry> & _entries );

    public:
        // The body's entries in file order; false when it is refused.
        bool parseBody( std::string_view _body );
        std::vector<ContainerEntry> & entries();

    private:
        enum class Block
        {
            Folder,
            Emitter,
            Type
        };

        bool parseLine_( std::string_view _keyword, std::string_view _rest );
        bool openBlock_( Block _block, std::string_view _name );
        bool closeBlock_();
        bool emitterSetting_( std::string_view _keyword, std::string_view _rest );
        bool typeSetting_( std::string_view _keyword, std::string_view _rest );

        // The joined path of the open folders and the name.
        std::string pathOf_( std::string_view _name ) const;

    private:
        std::vector<Block> m_blocks;
        std::vector<std::string> m_folders;
        std::shared_ptr<EmitterDefinition> m_emitter;
        std::vector<ContainerEntry> m_entries;
    };
}
