#pragma once

#include "interfaces/ParticleSystemInterface.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TovikTest
{
    // A loaded container of the fake system: the names of its emitters.
    class FakeEmitterContainer final
        : public Tovik::EmitterContainerInterface
    {
    public:
        std::vector<std::string> names;
        bool released = false;
    };

    // An emitter of the fake system. Every operation is appended to calls
    // ("play", "stop", "pause", "restart", "update"), with the values kept in
    // fields; the test gives it particles per type and ends the effect with
    // finish().
    class FakeEmitter final
        : public Tovik::EmitterInterface
    {
    public:
        void play() override;
        void stop() override;
        void pause() override;
        void restart() override;
        void update( float _timing ) override;
        void setLooped( int _mode ) override;
        int getLooped() override;
        void getBoundingBox( int & _left, int & _top, int & _right, int & _bottom ) override;
        void setLeftBorder( float _border ) override;
        int getNumTypes() override;
        bool isIntensive() override;
        void setListener( Tovik::ParticleEmitterListenerInterface * _listener ) override;
        void setPosition( float _x, float _y ) override;
        void setAngle( float _radians ) override;

    public:
        // Ends the effect: not playing, and the listener's onStopped.
        void finish();

        // Adds a particle type with its texture and live particles.
        void addType( const std::string & _texture, const std::vector<Tovik::RenderParticle> & _particles );

    public:
        std::string name;
        const Tovik::EmitterContainerInterface * container = nullptr;

        std::vector<std::string> calls;
        std::vector<float> updates;
        bool playing = false;
        int looped = 0;
        int box[4] = { 0, 0, 0, 0 };
        float leftBorder = 0.f;
        bool intensive = false;
        Tovik::ParticleEmitterListenerInterface * listener = nullptr;
        float x = 0.f;
        float y = 0.f;
        float angle = 0.f;
        bool released = false;
        // Every update ends the effect (finish).
        bool finishOnUpdate = false;

        std::vector<std::string> textures;
        std::vector<std::vector<Tovik::RenderParticle>> particles;
    };

    // A particle system over a tiny container format of its own, built by
    // containerFile: the magic "PTC1\n", then one emitter name a line, then
    // an empty line. Anything else is not a container. It owns what it makes
    // until it is destroyed and records the engine's calls; the particle
    // iteration overwrites one shared record, like the real system.
    class FakeParticleSystem final
        : public Tovik::ParticleSystemInterface
    {
    public:
        FakeParticleSystem();
        ~FakeParticleSystem();

    public:
        // The bytes of a container file holding emitters of these names.
        static std::string containerFile( const std::vector<std::string> & _names );

    public:
        Tovik::EmitterContainerInterface * createEmitterContainerFromMemory( void * _data ) override;
        void releaseEmitterContainer( Tovik::EmitterContainerInterface * _container ) override;
        Tovik::EmitterInterface * createEmitterFromContainer( const std::string & _name, const Tovik::EmitterContainerInterface * _container ) override;
        void releaseEmitter( Tovik::EmitterInterface * _emitter ) override;
        void lockEmitter( Tovik::EmitterInterface * _emitter, int _typeIndex ) override;
        std::string getTextureName() override;
        Tovik::RenderParticle * nextParticle() override;
        void unlockEmitter( Tovik::EmitterInterface * _emitter ) override;

    public:
        FakeEmitterContainer * container( std::size_t _index ) const;
        std::size_t containerCount() const;

        FakeEmitter * emitter( std::size_t _index ) const;
        std::size_t emitterCount() const;

    public:
        // What the emitters of a name are made with: their types (texture
        // and live particles each) and their intensive flag.
        struct EmitterSetup
        {
            std::vector<std::string> textures;
            std::vector<std::vector<Tovik::RenderParticle>> particles;
            bool intensive = false;
        };
        std::map<std::string, EmitterSetup> setups;

        // The system's calls in order: "lock", "texture", "next", "unlock",
        // "releaseContainer", "releaseEmitter".
        std::vector<std::string> calls;
        std::vector<const void *> containerData;

    private:
        std::vector<std::unique_ptr<FakeEmitterContainer>> m_containers;
        std::vector<std::unique_ptr<FakeEmitter>> m_emitters;

        FakeEmitter * m_locked = nullptr;
        int m_lockedType = 0;
        std::size_t m_nextIndex = 0;
        Tovik::RenderParticle m_record;
    };
}
