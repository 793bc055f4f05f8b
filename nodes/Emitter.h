#pragma once

#include "scene/Node.h"

#include "interfaces/EBlendFactor.h"
#include "interfaces/ParticleEmitterListenerInterface.h"

#include <string>
#include <vector>

namespace Tovik
{
    class EmitterInterface;
    class ResourceEmitterContainer;
    class ResourceImage;
    struct RenderObject;
    struct RenderParticle;

    // Plays one emitter of a particle file (an emitter container resource)
    // and draws its particles as textured, tinted quads, one render object a
    // particle type. The emitter sits at the node's world position and
    // direction, or, in relative mode, at the origin with the drawn
    // particles placed by the node's world matrix. "onEmitterEnd" when the
    // effect ends by itself, "onEmitterStop" when it is stopped. Nothing is
    // drawn while the application has particles switched off.
    class Emitter
        : public Node
        , public ParticleEmitterListenerInterface
    {
    public:
        Emitter();
        ~Emitter() override;

        static void * genObject( void * _data );

    public:
        // These act only while the node is active; getLooped then answers 0.
        // Play steps the node once by the start position (milliseconds).
        void play();
        void playFromPosition( float _ms );
        void stop();
        void pause();
        void restart();
        void setLooped( int _looped );
        int getLooped();
        void setLeftBorder( float _border );

        // At any time; the emitter, when there is one, goes to (0, 0).
        void setEmitterRelative( bool _relative );
        // A new name recompiles a compiled node; the same name does nothing.
        void setResource( const std::string & _name );
        void setEmitter( const std::string & _name );

    public:
        // The effect has ended by itself.
        void onStopped() override;

        // Resource Name, Emitter Name, AutoPlay Value, Looped Value,
        // StartPosition Value (milliseconds), EmitterRelative Value.
        void loader( XmlElement * _element ) override;

    protected:
        // A failure at any step gives back what the steps before it took.
        bool _compile() override;
        void _release() override;
        bool _activate() override;
        void _deactivate() override;
        // Registers "onEmitterEnd", then "onEmitterStop".
        void _setListener() override;
        void _update( float _timing ) override;
        void _render( unsigned int _debugMask ) override;
        // Every live particle of every type, without the drawing's limit.
        void _updateBoundingBox( mt::box2f & _box ) override;

    private:
        // Gives back the render objects, the emitter and the resource.
        void releaseParticles_();
        // The quad's corners in drawing order, placed by the world matrix
        // in relative mode.
        void placeCorners_( const RenderParticle & _particle, mt::vec2f ( &_corners )[4] );

    private:
        ResourceEmitterContainer * m_resource;
        std::string m_resourceName;
        std::string m_emitterName;
        EmitterInterface * m_emitter;
        bool m_autoPlay;
        bool m_looped;
        bool m_emitterRelative;
        bool m_emitterEndEvent;
        bool m_emitterStopEvent;
        // Milliseconds.
        float m_startPosition;
        EBlendFactor m_blendSrc;
        EBlendFactor m_blendDst;
        // One a particle type; the images belong to the resource.
        std::vector<RenderObject *> m_renderObjects;
        std::vector<ResourceImage *> m_images;
    };
}
