#pragma once

#include "nodes/Sprite.h"

#include <string>

namespace Tovik
{
    class ResourceAnimation;

    // A sprite whose frame follows the steps of an animation resource: each
    // step names a frame of the sprite's own image and how long it shows.
    // While it plays, the time (scaled by the factor) moves it from step to
    // step; at the end it loops or stops. It raises "onFrameEnd" with the
    // step that ended and "onAnimationEnd" when it stops at the end or is
    // stopped while playing.
    class Animation
        : public Sprite
    {
    public:
        Animation();
        ~Animation() override;

        static void * genObject( void * _data );

    public:
        // Only while active; resumes where pause left it.
        virtual void play();
        // Back to the first step and time 0.
        virtual void stop();
        virtual void pause();
        virtual void setLooped( bool _looped );
        virtual bool getLooped() const;

    public:
        // Every step's delay is multiplied by it from the next update on.
        void setAnimationFactor( float _factor );
        float getAnimationFactor() const;
        unsigned int getCurrentFrame() const;
        // 0 without an animation resource.
        unsigned int getFrameCount() const;
        // A step past the end is refused with a log line.
        void setCurrentFrame( unsigned int _frame );
        // A new name recompiles the node.
        void setAnimationResource( const std::string & _name );

        void loader( XmlElement * _element ) override;

    protected:
        bool _compile() override;
        void _release() override;
        bool _activate() override;
        void _deactivate() override;
        void _update( float _timing ) override;
        void _setListener() override;

    private:
        // Shows the image frame of the current step; false (and a log line
        // when asked) without an animation resource.
        bool showFrame_( bool _logMissing );
        void releaseAnimation_();
        // Raises the event when the listener took it, with the node and,
        // for "onFrameEnd", the step.
        void raiseFrameEnd_( unsigned int _frame );
        void raiseAnimationEnd_();

    private:
        ResourceAnimation * m_animationResource;
        std::string m_animationResourceName;
        // Milliseconds run in the current step.
        float m_timing;
        bool m_autoStart;
        bool m_randomStart;
        bool m_playing;
        bool m_looping;
        unsigned int m_currentFrame;
        float m_animationFactor;
        bool m_onFrameEndEvent;
        bool m_onAnimationEndEvent;
    };
}
