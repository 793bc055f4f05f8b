#pragma once

#include "scene/Node.h"

#include "interfaces/SoundNodeListenerInterface.h"

#include <string>

namespace Tovik
{
    class ResourceSound;

    // The node that plays one sound of the game: a source of the sound
    // engine made from a sound resource at compile and given back at
    // release. Play, pause and stop reach the source by its id and take
    // effect at the sound engine's next update, which then reports the
    // sources that paused or stopped; the node raises "onPaused" and
    // "onStopped" for them. Deactivating the node does not silence it.
    class SoundEmitter
        : public Node
        , public SoundNodeListenerInterface
    {
    public:
        SoundEmitter();
        ~SoundEmitter() override;

    public:
        static void * genObject( void * _data );

    public:
        // Only while active.
        void play();
        void pause();
        void stop();
        // The node's own idea: false again once it paused or stopped, at once
        // by its own call or one sound update later.
        bool isPlaying() const;

        // The source's own volume, before the engine's factors; 0 without a
        // source.
        void setVolume( float _volume );
        float getVolume() const;
        // Kept for a source made later.
        void setLooped( bool _looped );
        bool isLooping() const;
        // Milliseconds; 0 without a source.
        float getLengthMs() const;

        // Recompiles the node with the new resource, compiled or not before.
        void setSoundResource( const std::string & _name );

    public:
        void listenPaused() override;
        void listenStopped() override;

    public:
        // Resource Name, HeadMode Value and Looping Value after the node's own.
        void loader( XmlElement * _element ) override;

    protected:
        bool _compile() override;
        void _release() override;
        bool _activate() override;
        void _deactivate() override;
        // Registers "onStopped", then "onPaused".
        void _setListener() override;

    private:
        ResourceSound * m_resource;
        std::string m_resourceName;
        // The sound engine's id; 0 for none.
        unsigned int m_sourceId;
        bool m_headMode;
        bool m_looped;
        bool m_playing;
    };
}
