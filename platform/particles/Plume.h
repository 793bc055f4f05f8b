#pragma once

// Plume, the particle run-time: effect files read from memory, their
// emitters stepped with a fixed step, and their live particles handed out
// one type at a time. README.md in this folder gives the file format and
// the simulation. Main thread only; a handle is a positive integer and 0 is
// never one. A call with a handle that is not (or no longer) valid does
// nothing and answers false, 0 or null.

#include <cstdint>

namespace plume
{
    // The kinds of the entries of a file, as bits: findFirst takes a mask of them.
    enum EntryKind : std::uint32_t
    {
        ENTRY_FOLDER = 1,
        ENTRY_EMITTER = 2
    };

    // Where findFirst and findNext stand in a file.
    struct FindRecord
    {
        // The kind of the entry last found (EntryKind).
        std::uint32_t kind = 0;
        // The kinds asked for.
        std::uint32_t mask = 0;
        // The next entry to look at.
        std::uint32_t next = 0;
    };

    // One texture of the locked type.
    struct TextureRecord
    {
        // The texture's file name, relative to the effect's texture folder;
        // valid while the emitter lives.
        const char * file = nullptr;
        // The frame size in texels.
        int frameWidth = 0;
        int frameHeight = 0;
        // Where the particle's position lies in the frame, texels from its centre.
        float pivotX = 0.f;
        float pivotY = 0.f;
    };

    // One live particle of the locked type.
    struct ParticleRecord
    {
        // Its position, in the coordinates setPosition is given.
        float x = 0.f;
        float y = 0.f;
        // The width of its quad, in the same unit.
        float size = 0.f;
        // Its angle in degrees, counter-clockwise on the screen.
        float angle = 0.f;
        // 0xAARRGGBB.
        std::uint32_t color = 0;
    };

    // Random modes: a run starts the generator again from the seed, or the
    // generator goes on from run to run.
    constexpr int RANDOM_REPEAT = 0;
    constexpr int RANDOM_CONTINUE = 1;

    // Position modes: particles stay where they were born, or move with the emitter.
    constexpr int POSITION_WORLD = 0;
    constexpr int POSITION_FOLLOW = 1;

    // Reads the file at the address (its length comes from its header) into
    // a file of the run-time; false when it is no effect file. The memory
    // is not used after the call.
    bool openFromMemory( const void * _data, int * _file );
    // The file keeps nothing of the memory it was read from; it is only marked.
    bool detachFile( int _file );
    // Also frees the emitters loaded from the file (not their copies).
    bool closeFile( int _file );

    // The first entry of one of the kinds, in file order, and the ones after
    // it: its path, valid until the file is closed; null after the last.
    const char * findFirst( int _file, FindRecord * _record, std::uint32_t _kinds );
    const char * findNext( int _file, FindRecord * _record );

    // The first emitter of the path, loaded as it is in the file.
    bool loadEmitter( int _file, const char * _path, int * _emitter );
    // An independent copy of the emitter as it is now.
    bool copyEmitter( int _emitter, int * _copy );
    bool freeEmitter( int _emitter );

    // Particle types, the bound of every type index.
    int typeCount( int _emitter );
    // Multiplies the type's births (1 when loaded; 0 stops them).
    float birthFactor( int _emitter, int _type );
    bool setBirthFactor( int _emitter, int _type, float _factor );
    // Turns the type's particle directions by the degrees, or with type -1
    // the emitter's area.
    bool setDirectionOffset( int _emitter, int _type, float _degrees );

    bool setRandomMode( int _emitter, int _mode );
    bool setPositionMode( int _emitter, int _mode );
    int positionMode( int _emitter );
    bool setPosition( int _emitter, float _x, float _y );

    // Starts the effect from its beginning: no particles, time 0.
    bool restart( int _emitter );
    // The emitter's fixed step, milliseconds; 0 for no emitter.
    double stepTime( int _emitter );
    // Advances by the milliseconds; false once the effect has finished.
    bool advance( int _emitter, double _ms );

    // 0 plays once, anything else loops.
    bool setLoopMode( int _emitter, int _mode );
    int loopMode( int _emitter );

    // The rectangle the live particles cover, whole pixels; the emitter's
    // position when there are none.
    bool bounds( int _emitter, int * _left, int * _top, int * _right, int * _bottom );

    // One type of one emitter at a time; locking another unlocks the first.
    // False, with nothing locked, for a type the emitter does not have.
    bool lockType( int _emitter, int _type );
    void unlockType();

    // The locked type's textures; 0 and false while nothing is locked.
    int lockedTextureCount();
    bool lockedTexture( int _index, TextureRecord * _record );
    // Whether the locked type is drawn added to what lies below.
    bool lockedTypeAdditive();

    // The next live particle of the locked type, in birth order; null after
    // the last. The record is overwritten by the next call.
    const ParticleRecord * nextParticle();
    // The texture the particle nextParticle gave last shows.
    int particleFrame();
}
