#pragma once

#include "scene/Node.h"

#include "mt/vec2f.h"

#include <string>

namespace Tovik
{
    class ResourceImage;
    class ResourceVideo;
    class SoundEmitter;
    struct RenderObject;

    // Shows a video resource as a quad the size of its frame, covering what
    // lies below, whose texture (an image resource named after the video
    // plus "Texture", made here) receives each new frame when the node is
    // drawn. The sound track, when one is named, plays through a
    // SoundEmitter child made at the first compile and kept for later ones.
    // At its end the video stops, rewinds and raises "onVideoEnd"; it never
    // loops.
    class Video
        : public Node
    {
    public:
        Video();
        ~Video() override;

    public:
        static void * genObject( void * _data );

    public:
        // Only while active; the sound too.
        virtual void play();
        // Also after the end of the video: rewinds, stops the sound and
        // raises "onVideoEnd"; nothing unless playing.
        virtual void stop();
        // Keeps the time; the sound pauses with the video.
        virtual void pause();
        // Stored only: a video never loops.
        virtual void setLooped( bool _looped );
        virtual bool getLooped() const;

    public:
        void setAnimationResource( const std::string & _name );
        bool isPlaying() const;
        // Milliseconds played since the start.
        float getTiming() const;
        // Null without a sound track.
        SoundEmitter * getSoundEmitter() const;

    public:
        // ResourceVideo Name, ResourceSound Name, AutoStart Value and
        // Looping Value after the node's own.
        void loader( XmlElement * _element ) override;

    protected:
        bool _compile() override;
        void _release() override;
        bool _activate() override;
        void _deactivate() override;
        void _update( float _timing ) override;
        void _render( unsigned int _debugMask ) override;
        void _invalidateWorldMatrix() override;
        void _updateBoundingBox( mt::box2f & _box ) override;
        void _setListener() override;
        void _removeChildren( Node * _node ) override;

    private:
        // Makes the texture resource unless it is registered, and takes it.
        ResourceImage * takeTexture_();
        // The sound child, made once, given the sound and compiled.
        void compileSound_();
        void placeQuad_();
        void releaseTaken_();

    private:
        ResourceVideo * m_resourceVideo;
        std::string m_resourceVideoName;
        std::string m_resourceSoundName;
        ResourceImage * m_texture;
        SoundEmitter * m_soundEmitter;
        RenderObject * m_renderObject;
        // Pixels.
        mt::vec2f m_frameSize;
        // The quad's corners in world space: origin, along x, opposite,
        // along y.
        mt::vec2f m_vertices[4];
        bool m_autoStart;
        bool m_playing;
        bool m_looping;
        // Milliseconds.
        float m_timing;
        // A new frame is current and not uploaded yet.
        bool m_frameChanged;
    };
}
