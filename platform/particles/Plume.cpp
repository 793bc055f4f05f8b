/*
 * Keeps files and emitters in two maps keyed by integer handles and turns each handle call into
 * work on the object behind it. openFromMemory parses a file into entries, findFirst and findNext
 * walk them, and loadEmitter builds an emitter from an entry's definition. Particles are read
 * through a single lock: lockType picks the emitter and type, nextParticle steps through the live
 * particles, and particleFrame gives the texture of the one just read. The lock holds a plain
 * pointer, so emitters are removed through removeEmitter, which clears it. The state has no mutex
 * of its own.
 */
#include "platform/particles/Plume.h"

#include "platform/particles/ContainerParser.h"
#include "platform/particles/EmitterInstance.h"

#include <climits>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plume
{
    namespace
    {
        struct File
        {
            std::vector<ContainerEntry> entries;
            bool detached = false;
            // The emitters loaded from the file, freed with it.
            std::vector<int> loaded;
        };

        // One type of one emitter being read.
        struct Lock
        {
            // 0 while nothing is locked. newHandle never gives 0, so an empty lock matches no
            // emitter in removeEmitter.
            int emitter = 0;
            int type = 0;
            // Not owned, the emitters map owns it. Null means nothing is locked, and the locked
            // calls test this field rather than the handle.
            EmitterInstance * instance = nullptr;
            // Index of the live particle that nextParticle hands out next.
            std::size_t next = 0;
            // Kept beside the record because ParticleRecord has no field for the texture.
            int frame = 0;
            ParticleRecord record;
        };

        // The run-time's whole state, as a library keeps it: files and
        // emitters by handle, and the one lock.
        struct Library
        {
            std::map<int, std::unique_ptr<File>> files;
            std::map<int, std::unique_ptr<EmitterInstance>> emitters;
            int lastHandle = 0;
            Lock lock;

            // Never 0 and never one in use; handles are not reused soon.
            int newHandle()
            {
                // Files and emitters draw from one range of numbers, so a live file handle passed
                // as an emitter finds nothing, and the other way round.
                do
                {
                    // Going back to 1 after INT_MAX avoids signed overflow and skips 0. With
                    // lastHandle at INT_MAX and handle 1 still held by an open file, the loop
                    // tries 1, finds it taken and gives 2.
                    lastHandle = lastHandle == INT_MAX ? 1 : lastHandle + 1;
                } while( files.count( lastHandle ) != 0 || emitters.count( lastHandle ) != 0 );
                return lastHandle;
            }

            // Null for an unknown handle. It uses find because operator[] would insert an empty
            // entry for every wrong handle, which newHandle would then count as in use.
            File * file( int _handle )
            {
                std::map<int, std::unique_ptr<File>>::iterator found = files.find( _handle );
                return found != files.end() ? found->second.get() : nullptr;
            }

            EmitterInstance * emitter( int _handle )
            {
                std::map<int, std::unique_ptr<EmitterInstance>>::iterator found = emitters.find( _handle );
                return found != emitters.end() ? found->second.get() : nullptr;
            }

            // Takes ownership. The caller gets the handle alone and has to enter it in a file's
            // loaded list itself if the emitter is to go with that file.
            int addEmitter( std::unique_ptr<EmitterInstance> _emitter )
            {
                const int handle = newHandle();
                emitters[handle] = std::move( _emitter );
                return handle;
            }

            void removeEmitter( int _handle )
            {
                // The lock points into the emitter about to be destroyed. Clearing it first makes
                // later nextParticle or lockedTexture calls answer null or false instead of
                // following a dangling pointer.
                if( lock.emitter == _handle )
                {
                    lock = Lock();
                }
                emitters.erase( _handle );
            }
        };

        // Built on the first call and kept until the program ends, so handles and the lock last
        // across all calls.
        Library & s_library()
        {
            static Library s_instance;
            return s_instance;
        }

        // The emitter and a type it has, or null.
        EmitterInstance * s_emitterType( int _emitter, int _type )
        {
            EmitterInstance * emitter = s_library().emitter( _emitter );
            return emitter != nullptr && emitter->hasType( _type ) == true ? emitter : nullptr;
        }

        // Calls the operation with the emitter of the handle; false when
        // there is none.
        template<class F>
        bool s_withEmitter( int _emitter, F _operation )
        {
            EmitterInstance * emitter = s_library().emitter( _emitter );
            if( emitter == nullptr )
            {
                return false;
            }
            _operation( *emitter );
            return true;
        }

        // Gives the path of the next entry whose kind is in the mask, or null. The position is
        // moved on before the test, so the following call resumes behind the match. With a folder
        // and then two emitters and a mask of 2, the first call returns entry 1 and leaves next at
        // 2. A mask of 0 matches nothing.
        const char * s_find( File & _file, FindRecord & _record )
        {
            while( _record.next < _file.entries.size() )
            {
                const ContainerEntry & entry = _file.entries[_record.next++];
                if( ( entry.kind & _record.mask ) != 0 )
                {
                    _record.kind = entry.kind;
                    return entry.path.c_str();
                }
            }
            // No entry kind is 0, so this marks the end. next stays at the entry count, and a
            // further findNext gives null again.
            _record.kind = 0;
            return nullptr;
        }
    }

    bool openFromMemory( const void * _data, int * _file )
    {
        if( _file == nullptr )
        {
            return false;
        }
        // Parsed before it enters the library: when parsing fails the half-filled file is freed
        // here, no handle is used up and the caller's handle is left as it was.
        std::unique_ptr<File> file( new File );
        if( ContainerParser::parseFile( _data, file->entries ) == false )
        {
            return false;
        }
        Library & library = s_library();
        const int handle = library.newHandle();
        library.files[handle] = std::move( file );
        *_file = handle;
        return true;
    }

    bool detachFile( int _file )
    {
        File * file = s_library().file( _file );
        if( file == nullptr )
        {
            return false;
        }
        file->detached = true;
        return true;
    }

    bool closeFile( int _file )
    {
        Library & library = s_library();
        File * file = library.file( _file );
        if( file == nullptr )
        {
            return false;
        }
        // Calls removeEmitter and not freeEmitter, because freeEmitter erases from this same
        // loaded list and would upset the loop running over it.
        for( int emitter : file->loaded )
        {
            library.removeEmitter( emitter );
        }
        // Destroys the entries and with them the path strings that findFirst and findNext gave
        // out.
        library.files.erase( _file );
        return true;
    }

    const char * findFirst( int _file, FindRecord * _record, std::uint32_t _kinds )
    {
        File * file = s_library().file( _file );
        if( file == nullptr || _record == nullptr )
        {
            return nullptr;
        }
        // The mask is stored in the record so that findNext can go on with the same kinds without
        // being told again.
        _record->mask = _kinds;
        _record->next = 0;
        return s_find( *file, *_record );
    }

    // Relies on the mask and position left in the record, so findFirst has to come before it with
    // the same file.
    const char * findNext( int _file, FindRecord * _record )
    {
        File * file = s_library().file( _file );
        if( file == nullptr || _record == nullptr )
        {
            return nullptr;
        }
        return s_find( *file, *_record );
    }

    bool loadEmitter( int _file, const char * _path, int * _emitter )
    {
        Library & library = s_library();
        File * file = library.file( _file );
        if( file == nullptr || _path == nullptr || _emitter == nullptr )
        {
            return false;
        }
        for( const ContainerEntry & entry : file->entries )
        {
            // The path has to match exactly, case included. The kind is tested too, so a folder
            // with the same path is passed over.
            if( entry.kind == ENTRY_EMITTER && entry.path == _path )
            {
                // Loading one path twice gives two emitters with separate handles, both freed with
                // the file.
                const int handle = library.addEmitter( std::unique_ptr<EmitterInstance>( new EmitterInstance( entry.emitter ) ) );
                file->loaded.push_back( handle );
                *_emitter = handle;
                return true;
            }
        }
        return false;
    }

    // The copy is entered in no file's loaded list, so it outlives closeFile until it is freed by
    // its own handle. It can, because it shares ownership of the definition with the original.
    bool copyEmitter( int _emitter, int * _copy )
    {
        Library & library = s_library();
        EmitterInstance * emitter = library.emitter( _emitter );
        if( emitter == nullptr || _copy == nullptr )
        {
            return false;
        }
        *_copy = library.addEmitter( std::unique_ptr<EmitterInstance>( new EmitterInstance( *emitter ) ) );
        return true;
    }

    bool freeEmitter( int _emitter )
    {
        Library & library = s_library();
        if( library.emitter( _emitter ) == nullptr )
        {
            return false;
        }
        // From here the handle is only a number to look for in the lists below.
        library.removeEmitter( _emitter );
        // A file keeps no handle of an emitter that is gone.
        for( std::pair<const int, std::unique_ptr<File>> & file : library.files )
        {
            // A handle left in the list would be dangerous once numbers come round again:
            // closeFile would then remove whichever newer emitter had been given it. For a copy no
            // list holds the handle and the search changes nothing.
            std::vector<int> & loaded = file.second->loaded;
            for( std::size_t i = 0; i != loaded.size(); ++i )
            {
                if( loaded[i] == _emitter )
                {
                    loaded.erase( loaded.begin() + static_cast<std::ptrdiff_t>( i ) );
                    break;
                }
            }
        }
        return true;
    }

    int typeCount( int _emitter )
    {
        EmitterInstance * emitter = s_library().emitter( _emitter );
        return emitter != nullptr ? emitter->typeCount() : 0;
    }

    float birthFactor( int _emitter, int _type )
    {
        EmitterInstance * emitter = s_emitterType( _emitter, _type );
        return emitter != nullptr ? emitter->birthFactor( _type ) : 0.f;
    }

    bool setBirthFactor( int _emitter, int _type, float _factor )
    {
        EmitterInstance * emitter = s_emitterType( _emitter, _type );
        if( emitter == nullptr )
        {
            return false;
        }
        emitter->setBirthFactor( _type, _factor );
        return true;
    }

    bool setDirectionOffset( int _emitter, int _type, float _degrees )
    {
        // Type -1 stands for the area and is no real type, so it needs just the emitter. Other
        // values must name a type the emitter has.
        EmitterInstance * emitter = _type == -1 ? s_library().emitter( _emitter ) : s_emitterType( _emitter, _type );
        if( emitter == nullptr )
        {
            return false;
        }
        emitter->setDirectionOffset( _type, _degrees );
        return true;
    }

    bool setRandomMode( int _emitter, int _mode )
    {
        return s_withEmitter( _emitter, [=]( EmitterInstance & _instance ) { _instance.setRandomMode( _mode ); } );
    }

    bool setPositionMode( int _emitter, int _mode )
    {
        return s_withEmitter( _emitter, [=]( EmitterInstance & _instance ) { _instance.setPositionMode( _mode ); } );
    }

    int positionMode( int _emitter )
    {
        EmitterInstance * emitter = s_library().emitter( _emitter );
        // An unknown handle answers the same as an emitter in world mode, so the result does not
        // tell whether the emitter exists.
        return emitter != nullptr ? emitter->positionMode() : POSITION_WORLD;
    }

    bool setPosition( int _emitter, float _x, float _y )
    {
        return s_withEmitter( _emitter, [=]( EmitterInstance & _instance ) { _instance.setPosition( _x, _y ); } );
    }

    bool restart( int _emitter )
    {
        return s_withEmitter( _emitter, []( EmitterInstance & _instance ) { _instance.restart(); } );
    }

    double stepTime( int _emitter )
    {
        EmitterInstance * emitter = s_library().emitter( _emitter );
        return emitter != nullptr ? emitter->stepTime() : 0.0;
    }

    // False covers both a finished effect and an unknown handle.
    bool advance( int _emitter, double _ms )
    {
        EmitterInstance * emitter = s_library().emitter( _emitter );
        return emitter != nullptr && emitter->advance( _ms );
    }

    bool setLoopMode( int _emitter, int _mode )
    {
        return s_withEmitter( _emitter, [=]( EmitterInstance & _instance ) { _instance.setLoopMode( _mode ); } );
    }

    int loopMode( int _emitter )
    {
        EmitterInstance * emitter = s_library().emitter( _emitter );
        return emitter != nullptr ? emitter->loopMode() : 0;
    }

    bool bounds( int _emitter, int * _left, int * _top, int * _right, int * _bottom )
    {
        EmitterInstance * emitter = s_library().emitter( _emitter );
        // All four addresses are needed; if one is null, none of the others is written.
        if( emitter == nullptr || _left == nullptr || _top == nullptr || _right == nullptr || _bottom == nullptr )
        {
            return false;
        }
        emitter->bounds( *_left, *_top, *_right, *_bottom );
        return true;
    }

    bool lockType( int _emitter, int _type )
    {
        Library & library = s_library();
        // Cleared before the check, so a failed call also drops the earlier lock. Locking the same
        // type again starts its particles from the first.
        library.lock = Lock();
        EmitterInstance * emitter = s_emitterType( _emitter, _type );
        if( emitter == nullptr )
        {
            return false;
        }
        library.lock.emitter = _emitter;
        library.lock.type = _type;
        library.lock.instance = emitter;
        return true;
    }

    void unlockType()
    {
        s_library().lock = Lock();
    }

    int lockedTextureCount()
    {
        const Lock & lock = s_library().lock;
        if( lock.instance == nullptr )
        {
            return 0;
        }
        return static_cast<int>( lock.instance->typeDefinition( lock.type ).textures.size() );
    }

    bool lockedTexture( int _index, TextureRecord * _record )
    {
        const Lock & lock = s_library().lock;
        // The lock is tested first because the lines below follow its pointer. lockedTextureCount
        // bounds the index, so with 3 textures 0 to 2 pass and 3 is refused.
        if( lock.instance == nullptr || _record == nullptr || _index < 0 || _index >= lockedTextureCount() )
        {
            return false;
        }
        const TextureDefinition & texture = lock.instance->typeDefinition( lock.type ).textures[static_cast<std::size_t>( _index )];
        // Points into the definition's own string without copying it.
        _record->file = texture.file.c_str();
        _record->frameWidth = texture.frameWidth;
        _record->frameHeight = texture.frameHeight;
        _record->pivotX = texture.pivotX;
        _record->pivotY = texture.pivotY;
        return true;
    }

    bool lockedTypeAdditive()
    {
        const Lock & lock = s_library().lock;
        return lock.instance != nullptr && lock.instance->typeDefinition( lock.type ).additive;
    }

    const ParticleRecord * nextParticle()
    {
        Lock & lock = s_library().lock;
        // The emitter may have been advanced since the lock: the count is
        // taken afresh every call.
        if( lock.instance == nullptr || lock.next >= lock.instance->liveCount( lock.type ) )
        {
            return nullptr;
        }
        // Fills the record and the frame inside the lock, so the pointer returned stays the same
        // from call to call and just its contents change. A caller wanting to keep a particle has
        // to copy it.
        lock.instance->particle( lock.type, lock.next, lock.record, lock.frame );
        ++lock.next;
        return &lock.record;
    }

    // 0 after locking until nextParticle has given a particle. When nextParticle answers null the
    // frame keeps its last value.
    int particleFrame()
    {
        return s_library().lock.frame;
    }
}
