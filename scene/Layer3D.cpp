/*
 * Draws a scene's 3-D nodes and supplies the settings of the 3-D physics world. The loader fills
 * gravity, restitution and the two frictions from XML over the constructor's defaults, and
 * activation copies them to the physics facade. As activation is the one place that hands them
 * over, values loaded later wait for the next activation. Rendering switches the engine to 3-D
 * mode, sends a visitor through the children and then marks the 2-D render camera as stale.
 */
#include "scene/Layer3D.h"

#include "scene/Camera2D.h"
#include "scene/Player.h"
#include "scene/VisitorRenderLayer3D.h"

#include "engine/PhysicEngine.h"
#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserCastValues.h"

namespace Tovik
{
    namespace
    {
        // Casts the element's attribute Value; the last one wins.
        template<class T>
        void s_readValue( XmlElement * _element, T & _value )
        {
            // Without a Value attribute the variable is left as it was, so the constructor's
            // default stays in force.
            for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
            {
                if( _element->compareAttributeKey( "Value" ) == true )
                {
                    XmlParserCast::attribute_value_cast( _value, _element->getAttributeValue() );
                }
            }
        }
    }

    // These values hold for a layer whose XML names none of them: gravity of 9.8 down the y axis,
    // no bounce and no friction.
    Layer3D::Layer3D()
        : m_gravity( 0.f, -9.8f, 0.f )
        , m_restitution( 0.f )
        , m_staticFriction( 0.f )
        , m_dynamicFriction( 0.f )
    {
    }

    Layer3D::~Layer3D()
    {
        m_controllers.clear();
    }

    // The class has two bases, so a pointer to it and a pointer to its Node part may differ. The
    // cast fixes which one goes into the void pointer; the receiver has to cast it back to Node *,
    // not to Layer3D *.
    void * Layer3D::genObject( void * _data )
    {
        (void)_data;
        Layer3D * layer = new Layer3D();
        layer->setType( "Layer3D" );
        return static_cast<Node *>( layer );
    }

    void Layer3D::loader( XmlElement * _element )
    {
        // The base gets each call first, the one with a null element included; the null test must
        // come before the title comparisons, which use the element.
        Layer::loader( _element );
        if( _element == nullptr )
        {
            return;
        }

        if( _element->compareTitle( "Gravity" ) == true )
        {
            s_readValue( _element, m_gravity );
        }
        else if( _element->compareTitle( "Restitution" ) == true )
        {
            s_readValue( _element, m_restitution );
        }
        else if( _element->compareTitle( "StaticFriction" ) == true )
        {
            s_readValue( _element, m_staticFriction );
        }
        else if( _element->compareTitle( "DynamicFriction" ) == true )
        {
            s_readValue( _element, m_dynamicFriction );
        }
        else if( _element->compareTitle( "Controllers" ) == true )
        {
            // The listener routes what is nested in this element to loaderControllers_, bound to
            // this layer.
            _element->pushListener( makeXmlElementListener( this, &Layer3D::loaderControllers_ ) );
        }
    }

    void Layer3D::loaderControllers_( XmlElement * _element )
    {
        // Controllers are accepted and nothing of them is read.
        (void)_element;
    }

    // The mode is switched before the visitor runs, since the nodes draw themselves in whatever
    // mode the engine is in. Without an engine the children are visited all the same.
    void Layer3D::render( unsigned int _debugMask )
    {
        Layer::_render( _debugMask );

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        if( renderEngine != nullptr )
        {
            renderEngine->beginLayer3D();
        }

        VisitorRenderLayer3D visitor( _debugMask );
        visitChildren( &visitor );

        // The layer sets no view of its own and ends no 3-D mode: the next
        // 2-D layer does, with a view matrix rebuilt from here.
        Player * player = Holder<Player>::get();
        // The player or its camera may be absent, in which case there is no view to rebuild.
        Camera2D * camera = player != nullptr ? player->getRenderCamera2D() : nullptr;
        if( camera != nullptr )
        {
            camera->invalidateWorldMatrix();
        }
    }

    // The base handler is not called, so whatever Layer does with a key is left out here; the two
    // mouse handlers below work the same way.
    bool Layer3D::handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown )
    {
        (void)_key;
        (void)_char;
        (void)_isDown;
        return false;
    }

    bool Layer3D::handleMouseButtonEvent( unsigned int _button, bool _isDown )
    {
        (void)_button;
        (void)_isDown;
        return false;
    }

    bool Layer3D::handleMouseMove( float _x, float _y, int _whell )
    {
        (void)_x;
        (void)_y;
        (void)_whell;
        return false;
    }

    void Layer3D::addController( CapsuleController * _controller )
    {
        (void)_controller;
    }

    CapsuleController * Layer3D::getController( const std::string & _name )
    {
        (void)_name;
        return nullptr;
    }

    // The reference points into the layer and is good for as long as the layer lives.
    const mt::vec3f & Layer3D::getGravity() const
    {
        return m_gravity;
    }

    float Layer3D::getRestitution() const
    {
        return m_restitution;
    }

    float Layer3D::getStaticFriction() const
    {
        return m_staticFriction;
    }

    float Layer3D::getDynamicFriction() const
    {
        return m_dynamicFriction;
    }

    // Activation succeeds with or without a physics facade, so a scene with 3-D nodes also runs
    // where no 3-D physics is installed.
    bool Layer3D::_activate()
    {
        this->setPhysicParams_();
        return true;
    }

    // The facade keeps the parameters it was given: nothing here takes them back.
    void Layer3D::_deactivate()
    {
    }

    void Layer3D::_release()
    {
    }

    // All four values are written each time, so none set by an earlier layer is left over. When
    // several 3-D layers are activated, the last one decides for the whole world.
    void Layer3D::setPhysicParams_()
    {
        // The facade exists only while a 3-D physics system is installed.
        PhysicEngine * physics = Holder<PhysicEngine>::get();
        if( physics == nullptr )
        {
            return;
        }
        physics->setGravity( m_gravity );
        physics->setRestitution( m_restitution );
        physics->setStaticFriction( m_staticFriction );
        physics->setDynamicFriction( m_dynamicFriction );
    }
}
