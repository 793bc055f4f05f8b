/*
 * Plays a sequence of timed steps on top of a sprite. Compiling obtains the image first, then the
 * sequence, and picks the starting step; activation shows that step and may start playback. Each
 * update adds its time to the current step, ends as many steps as that time covers, raises the
 * script events on the way and then shows the step it arrived at. Script handlers run in the
 * middle of this and may stop, recompile or destroy the node, so after each event the code checks
 * that the node is still alive before it touches a member.
 */
#include "nodes/Animation.h"

#include "resources/HeldResource.h"

#include "scene/XmlAttributeValue.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/Random.h"
#include "foundation/XmlElement.h"
#include "resources/ResourceAnimation.h"
#include "resources/ResourceImage.h"
#include "resources/ResourceManager.h"

namespace Tovik
{
    Animation::Animation()
        : m_animationResource( nullptr )
        , m_timing( 0.f )
        , m_autoStart( false )
        , m_randomStart( false )
        , m_playing( false )
        , m_looping( false )
        , m_currentFrame( 0 )
        , m_animationFactor( 1.f )
        , m_onFrameEndEvent( false )
        , m_onAnimationEndEvent( false )
    {
    }

    // While the base destructor runs, a virtual call no longer reaches this class's _release, so
    // the sequence is given back here.
    Animation::~Animation()
    {
        releaseAnimation_();
    }

    void * Animation::genObject( void * _data )
    {
        (void)_data;
        Animation * animation = new Animation();
        animation->setType( "Animation" );
        // The cast fixes which pointer goes into the void *: whoever takes it out must cast it
        // back to Node *, not to Animation *.
        return static_cast<Node *>( animation );
    }

    // The step and its time are not reset. After a run to the end the step is still the last one,
    // so a replay from the start needs stop() first.
    void Animation::play()
    {
        if( isActivate() == false )
        {
            return;
        }
        m_playing = true;
        showFrame_( false );
    }

    void Animation::stop()
    {
        DeathWatch watch( this );
        m_currentFrame = 0;
        m_timing = 0.f;
        // Step, time and flag are reset before the event, so the handler sees a stopped animation:
        // a stop() from inside it raises no second event, and a play() from inside it holds.
        if( m_playing == true )
        {
            m_playing = false;
            raiseAnimationEnd_();
            if( watch.dead() == true )
            {
                return;
            }
        }
        showFrame_( false );
    }

    // Keeps the step and the time run in it, and unlike stop() raises no event.
    void Animation::pause()
    {
        m_playing = false;
    }

    // Read only when the last step ends, so it can be changed while playing.
    void Animation::setLooped( bool _looped )
    {
        m_looping = _looped;
    }

    bool Animation::getLooped() const
    {
        return m_looping;
    }

    // A larger factor is slower: 2 makes a 100 ms step last 200 ms. The time already run in the
    // step is not rescaled.
    void Animation::setAnimationFactor( float _factor )
    {
        m_animationFactor = _factor;
    }

    float Animation::getAnimationFactor() const
    {
        return m_animationFactor;
    }

    unsigned int Animation::getCurrentFrame() const
    {
        return m_currentFrame;
    }

    unsigned int Animation::getFrameCount() const
    {
        return m_animationResource != nullptr ? m_animationResource->getSequenceCount() : 0;
    }

    void Animation::setCurrentFrame( unsigned int _frame )
    {
        // Without a resource the count is 0, so even step 0 is refused.
        if( _frame >= getFrameCount() )
        {
            LoggerOperator( __FILE__, 0 )( "Animation::setCurrentFrame index > FrameCount" );
            return;
        }
        // m_timing is left alone: the new step starts with the time already run in the old one.
        m_currentFrame = _frame;
        showFrame_( false );
    }

    void Animation::setAnimationResource( const std::string & _name )
    {
        if( _name == m_animationResourceName )
        {
            return;
        }
        // Stored before the recompile, because _compile looks the resource up by this name.
        m_animationResourceName = _name;
        recompile();
    }

    void Animation::loader( XmlElement * _element )
    {
        Sprite::loader( _element );
        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "Animation" ) == true )
        {
            readAttributeValue( _element, "Name", m_animationResourceName );
        }
        else if( _element->compareTitle( "Looping" ) == true )
        {
            readAttributeValue( _element, "Value", m_looping );
        }
        else if( _element->compareTitle( "AutoStart" ) == true )
        {
            readAttributeValue( _element, "Value", m_autoStart );
        }
        else if( _element->compareTitle( "RandomStart" ) == true )
        {
            readAttributeValue( _element, "Value", m_randomStart );
        }
    }

    bool Animation::_compile()
    {
        // Must come first: the check of the steps below reads m_imageResource.
        if( Sprite::_compile() == false )
        {
            return false;
        }

        ResourceManager * resources = Holder<ResourceManager>::get();
        m_animationResource = resources != nullptr ? resources->getResourceT<ResourceAnimation>( m_animationResourceName ) : nullptr;
        if( m_animationResource == nullptr )
        {
            // A failed compile keeps neither resource, so the image goes back too.
            releaseImage_();
            return false;
        }

        const unsigned int count = m_animationResource->getSequenceCount();
        if( count == 0 )
        {
            LoggerOperator( __FILE__, 0 )( "Animation %s: animation resource '%s' has no frames"
                , getName().c_str(), m_animationResourceName.c_str() );
            releaseAnimation_();
            releaseImage_();
            return false;
        }

        // A step that names a frame the image lacks keeps the frame shown
        // before it.
        const unsigned int images = m_imageResource->getCount();
        for( unsigned int step = 0; step != count; ++step )
        {
            const unsigned int index = m_animationResource->getSequenceIndex( step );
            if( index >= images )
            {
                LoggerOperator( __FILE__, 0 )( "Animation %s: step %u shows image index %u, but resource '%s' has %u frames"
                    , getName().c_str(), step, index, m_imageResourceName.c_str(), images );
            }
        }

        // count is not 0 here, which the remainder below relies on.
        if( m_randomStart == true )
        {
            // Two draws in this order: the step, then the time into it
            // (without the factor).
            m_currentFrame = static_cast<unsigned int>( rand() ) % count;
            const float fraction = static_cast<float>( rand() ) / static_cast<float>( RANDOM_MAX );
            m_timing = fraction * m_animationResource->getSequenceDelay( m_currentFrame );
        }
        else
        {
            m_currentFrame = 0;
            m_timing = 0.f;
        }
        return true;
    }

    void Animation::_release()
    {
        Sprite::_release();
        releaseAnimation_();
    }

    void Animation::releaseAnimation_()
    {
        releaseHeldResource( m_animationResource );
    }

    bool Animation::_activate()
    {
        if( Sprite::_activate() == false )
        {
            return false;
        }
        // With auto start the step chosen by _compile, or the one reached earlier, is kept.
        // Without it the step goes back to 0, while m_timing and m_playing stay as they were.
        if( m_autoStart == true )
        {
            m_playing = true;
        }
        else
        {
            m_currentFrame = 0;
        }
        showFrame_( true );
        return true;
    }

    void Animation::_deactivate()
    {
        Sprite::_deactivate();
    }

    void Animation::_update( float _timing )
    {
        // Set up before the base update, since that call too may end the node's life.
        DeathWatch watch( this );
        Sprite::_update( _timing );
        if( watch.dead() == true || m_playing == false )
        {
            return;
        }
        if( m_animationResource == nullptr )
        {
            showFrame_( true );
            return;
        }

        // Two looping steps of 100 ms, factor 1, and an update of 250 ms: step 0 ends with 150
        // left, step 1 ends with 50 left, and step 0 is shown again with 50 ms already run.
        m_timing += _timing;
        for( ;; )
        {
            const float delay = m_animationResource->getSequenceDelay( m_currentFrame ) * m_animationFactor;
            // Written as a negated >= so that a NaN time or delay leaves the loop; a plain < would
            // let it through.
            if( ( m_timing >= delay ) == false )
            {
                break;
            }
            // A step that takes no time (a delay or factor of 0 or less, or
            // one too small to count against the time) ends, but at most one
            // such step an update, so the loop always ends.
            const float rest = m_timing - delay;
            const bool takesTime = delay > 0.f && rest < m_timing;
            // A step with a negative delay would add time if it were subtracted, so m_timing stays
            // untouched for such steps.
            if( takesTime == true )
            {
                m_timing = rest;
            }

            // Remembered so that a step changed by the handler is noticed below; that step then
            // stands and is not advanced, and the time left waits for the next update.
            const unsigned int ended = m_currentFrame;
            raiseFrameEnd_( ended );
            if( watch.dead() == true )
            {
                return;
            }
            // The event may have stopped, paused or recompiled the animation.
            if( m_playing == false || m_animationResource == nullptr || m_currentFrame != ended )
            {
                break;
            }

            if( m_currentFrame + 1 >= m_animationResource->getSequenceCount() )
            {
                if( m_looping == false )
                {
                    // Cleared before the event, so that a play() in the handler is not undone. The
                    // step stays on the last one, which remains on show.
                    m_playing = false;
                    raiseAnimationEnd_();
                    if( watch.dead() == true )
                    {
                        return;
                    }
                    break;
                }
                m_currentFrame = 0;
            }
            else
            {
                m_currentFrame += 1;
            }

            if( takesTime == false )
            {
                break;
            }
        }
        // Shown once, after the loop: steps passed over within one long update raise their events
        // but are never displayed.
        showFrame_( true );
    }

    void Animation::_setListener()
    {
        Sprite::_setListener();
        registerEvent( EVENT_ANIMATION_END, "onAnimationEnd", m_listener );
        registerEvent( EVENT_FRAME_END, "onFrameEnd", m_listener );
        // The first registration of an event stays: the flags follow the
        // callables held, also when the hook runs again.
        m_onAnimationEndEvent = getEvent( EVENT_ANIMATION_END ) != nullptr;
        m_onFrameEndEvent = getEvent( EVENT_FRAME_END ) != nullptr;
    }

    bool Animation::showFrame_( bool _logMissing )
    {
        // _activate and _update ask for the log line; play(), stop() and setCurrentFrame() stay
        // quiet.
        if( m_animationResource == nullptr )
        {
            if( _logMissing == true )
            {
                LoggerOperator( __FILE__, 0 )( "Sprite \"%s\": Image resource not getting ", getName().c_str() );
            }
            return false;
        }
        // A step naming a frame the image lacks was logged at compile.
        selectImage_( m_animationResource->getSequenceIndex( m_currentFrame ) );
        return true;
    }

    void Animation::raiseFrameEnd_( unsigned int _frame )
    {
        // Without a callable the script object is not even fetched, which keeps steps cheap when
        // no one listens.
        if( m_onFrameEndEvent == false )
        {
            return;
        }
        PyObject * object = takeScriptObject_();
        callEvent( EVENT_FRAME_END, "(OI)", object, _frame );
        // Gives back the reference taken above. Only the local pointer is used, since the handler
        // may have destroyed this node.
        pyshim::decref( object );
    }

    void Animation::raiseAnimationEnd_()
    {
        if( m_onAnimationEndEvent == false )
        {
            return;
        }
        raiseNodeEvent_( EVENT_ANIMATION_END );
    }
}
