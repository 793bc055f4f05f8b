/*
 * Runs a node whose children are the layers of one game screen, and ties them to the physics
 * world, the render camera and a script object. Compiling makes the world and the parallax
 * factors; an update steps the world, then the nodes, then tells the script; rendering draws the
 * children from first to last under a camera kept inside the main layer. Input goes the other way:
 * the script is asked first, then the layers from the top down. Script calls may destroy the scene
 * in the middle of a method, so a DeathWatch made before such a call is asked before members are
 * used again.
 */
#include "scene/Scene.h"

#include "scene/Camera2D.h"
#include "scene/Game.h"
#include "scene/Layer.h"
#include "scene/Layer2D.h"
#include "scene/LayerScene.h"
#include "scene/Player.h"

#include "engine/PhysicEngine2D.h"
#include "engine/RenderEngine.h"
#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"
#include "foundation/XmlElementListenerMethod.h"
#include "foundation/XmlParserCast.h"
#include "foundation/XmlParserCastValues.h"
#include "script/ScriptEngine.h"

namespace Tovik
{
    namespace
    {

        // Below this a layer axis is as large as the viewport, and the
        // parallax factor along it would divide by (nearly) zero.
        const float s_parallaxEpsilon = 0.001f;
    }

    Scene::Scene()
        : m_subScene( false )
        , m_mainLayer( nullptr )
        , m_mainLayerNode( nullptr )
        , m_physicWorld( false )
        , m_gravity( 0.f, 0.f )
        , m_physicWorldBox( 0.f, 0.f, 0.f, 0.f )
        , m_renderTarget( "Window" )
        , m_renderTargetSize( 0.f, 0.f )
        , m_onUpdateEvent( false )
        , m_blockInput( false )
        , m_physicWorldOwner( false )
    {
    }

    Scene::~Scene()
    {
        // A script may destroy a scene that the game and the player hold.
        if( Game * game = Holder<Game>::get() )
        {
            game->forgetScene( this );
        }
        if( Player * player = Holder<Player>::get() )
        {
            player->forgetScene( this );
        }
        LayerScene::forgetScene( this );
    }

    // The result is the base's alone: a world that could not be made does not fail the compile.
    // The world and the parallax factors are settled before the base compile runs.
    bool Scene::compile()
    {
        if( m_physicWorld == true )
        {
            // One world serves the engine: a scene nested in one that has a
            // world uses that world and leaves it to its owner.
            PhysicEngine2D * physics = Holder<PhysicEngine2D>::get();
            if( physics != nullptr && physics->isWorldCreated() == false )
            {
                physics->createScene( mt::vec2f( m_physicWorldBox.x, m_physicWorldBox.y )
                    , mt::vec2f( m_physicWorldBox.z, m_physicWorldBox.w ), m_gravity, true );
                // Ownership follows what the engine reports, not the attempt, so a failed creation
                // leaves _update and _release with nothing to step or destroy.
                m_physicWorldOwner = physics->isWorldCreated();
            }
        }
        if( m_mainLayer != nullptr )
        {
            // The factors are measured against the main layer; without one the layers keep the
            // factors they have.
            fitParallax_();
        }
        return Node::compile();
    }

    // Each axis of a layer gets the ratio of what the layer has beyond the view to what the main
    // layer has beyond it. With a view 1000 wide, a main layer of 2000 and a layer of 1500, the
    // factor is ( 1500 - 1000 ) / ( 2000 - 1000 ) = 0.5. A layer as large as the main one gets 1,
    // and one as large as the view gets 0. The sizes are read at compile time, so a later change
    // of them or of the camera's viewport does not reach the factors by itself.
    void Scene::fitParallax_()
    {
        Camera2D * camera = Layer::renderCamera();
        if( camera == nullptr )
        {
            return;
        }
        const Viewport & viewport = camera->getViewport();
        const mt::vec2f view = viewport.end - viewport.begin;
        const mt::vec2f & main = m_mainLayer->getSize();

        for( Node * child : m_children )
        {
            Layer2D * layer = dynamic_cast<Layer2D *>( child );
            if( layer == nullptr )
            {
                continue;
            }
            const mt::vec2f & size = layer->getSize();
            mt::vec2f factor( 0.f, 0.f );
            for( int i = 0; i != 2; ++i )
            {
                float range = main[i] - view[i];
                // A main layer smaller than the view gives a negative range, which this test turns
                // away as well; the axis then keeps the factor 0.
                if( range > s_parallaxEpsilon )
                {
                    factor[i] = ( size[i] - view[i] ) / range;
                }
            }
            layer->setParallaxFactor( factor );
        }
    }

    void Scene::_release()
    {
        if( m_physicWorldOwner == true )
        {
            // Cleared before the world goes, so a repeated release cannot destroy a world that
            // another scene has made since.
            m_physicWorldOwner = false;
            PhysicEngine2D * physics = Holder<PhysicEngine2D>::get();
            if( physics != nullptr )
            {
                physics->destroyScene();
            }
        }
    }

    void Scene::_update( float _timing )
    {
        // The step's collision scripts, the move and colour callbacks may
        // destroy the scene.
        DeathWatch watch( this );
        // Only the owner steps the world. A nested scene that shares it would otherwise advance it
        // a second time in the same frame.
        if( m_physicWorldOwner == true )
        {
            PhysicEngine2D * physics = Holder<PhysicEngine2D>::get();
            if( physics != nullptr )
            {
                physics->update( _timing );
            }
        }
        if( watch.dead() == true )
        {
            return;
        }
        Node::_update( _timing );
        if( watch.dead() == true )
        {
            return;
        }
        // Comes last, so the script sees the world and the nodes as this frame left them. No
        // member is used after the call, which is why the watch is not asked again.
        if( m_onUpdateEvent == true )
        {
            callEvent( EVENT_UPDATE, "(f)", static_cast<double>( _timing ) );
        }
    }

    // Moves the camera for the time of the drawing only, and only vertically, so that the view
    // does not show anything above or below the main layer. The camera's position is taken as the
    // middle of the view.
    void Scene::render( unsigned int _debugMask )
    {
        if( isRenderable() == false )
        {
            return;
        }

        Camera2D * camera = Layer::renderCamera();
        mt::vec2f saved( 0.f, 0.f );
        if( m_mainLayer == nullptr )
        {
            // Drawn unclamped: the clamp needs the main layer's height.
            LoggerOperator( __FILE__, 0 )( "Main Layer is NULL in Scene::render()" );
        }
        else if( camera != nullptr )
        {
            // With a view 800 high, half is 400; over a main layer 1000 high, y = 300 is raised to
            // 400, y = 700 is lowered to 600, and y = 500 stays.
            saved = camera->getLocalPosition();
            const Viewport & viewport = camera->getViewport();
            float height = m_mainLayer->getSize().y;
            float half = ( viewport.end.y - viewport.begin.y ) * 0.5f;
            if( saved.y - half < 0.f )
            {
                camera->setLocalPosition( mt::vec2f( saved.x, half ) );
            }
            else if( saved.y + half > height )
            {
                camera->setLocalPosition( mt::vec2f( saved.x, height - half ) );
            }
        }

        this->_render( _debugMask );

        RenderEngine * renderEngine = Holder<RenderEngine>::get();
        for( Node * child : m_children )
        {
            if( child->isRenderable() == false )
            {
                continue;
            }
            if( renderEngine != nullptr )
            {
                // Selected again for every child, because drawing the one before may have chosen
                // another target, as a nested scene does with its own.
                renderEngine->setRenderTarget( m_renderTarget, true );
            }
            child->render( _debugMask );
        }

        // Puts back the position from before the clamp, so that whoever moves or reads the camera
        // between frames works with the value that was set. The comparison spares the camera a
        // needless change when nothing was clamped.
        if( m_mainLayer != nullptr && camera != nullptr && camera->getLocalPosition() != saved )
        {
            camera->setLocalPosition( saved );
        }
    }

    // A scene has no picture of its own; what is seen comes from its children.
    void Scene::_render( unsigned int _debugMask )
    {
        (void)_debugMask;
    }

    void Scene::loader( XmlElement * _element )
    {
        if( _element != nullptr && _element->compareTitle( "Scene" ) == true )
        {
            _element->pushListener( makeXmlElementListener( this, &Scene::loaderScene_ ) );
        }
    }

    void Scene::loaderScene_( XmlElement * _element )
    {
        // Null marks the end of the scene's element: the script hears "onLoader" once the settings
        // below have been read.
        if( _element == nullptr )
        {
            callMethod( "onLoader", "()" );
            return;
        }

        // The base sees every element first, including those whose titles are handled below.
        Node::loader( _element );

        if( _element->compareTitle( "Gravity2D" ) == true )
        {
            for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
            {
                if( _element->compareAttributeKey( "Value" ) == true )
                {
                    XmlParserCast::attribute_value_cast( m_gravity, _element->getAttributeValue() );
                }
            }
        }
        else if( _element->compareTitle( "PhysicWorld2DBox" ) == true )
        {
            // The element's presence is what asks for a world. Without a Value attribute the box
            // keeps its zeros.
            m_physicWorld = true;
            for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
            {
                if( _element->compareAttributeKey( "Value" ) == true )
                {
                    XmlParserCast::attribute_value_cast( m_physicWorldBox, _element->getAttributeValue() );
                }
            }
        }
        else if( _element->compareTitle( "RenderTarget" ) == true )
        {
            for( _element->beginAttributes(); _element->validAttributes(); _element->nextAttributes() )
            {
                if( _element->compareAttributeKey( "Name" ) == true )
                {
                    XmlParserCast::attribute_value_cast( m_renderTarget, _element->getAttributeValue() );
                }
                else if( _element->compareAttributeKey( "Size" ) == true )
                {
                    XmlParserCast::attribute_value_cast( m_renderTargetSize, _element->getAttributeValue() );
                }
            }
        }
    }

    // Layers learn which scene they belong to as they are added; a child of another kind is
    // accepted without being told.
    void Scene::_addChildren( Node * _node )
    {
        Layer * layer = dynamic_cast<Layer *>( _node );
        if( layer != nullptr )
        {
            layer->setScene( this );
        }
    }

    void Scene::_removeChildren( Node * _node )
    {
        // Compares plain node addresses, with no cast, so it also holds for a node that is no
        // longer a whole Layer. The null test keeps a null argument from matching when no main
        // layer is set. Both pointers are cleared together, and compile and render then take their
        // paths without a main layer.
        if( _node != nullptr && _node == m_mainLayerNode )
        {
            m_mainLayer = nullptr;
            m_mainLayerNode = nullptr;
        }
    }

    // Fails for a scene without a name before anything is registered or the script is called.
    bool Scene::_activate()
    {
        if( getName().empty() == true )
        {
            return false;
        }

        // Comes with a reference of our own, given back once the handlers are registered; null
        // means there is no script object to take them from.
        PyObject * embedding = getEmbedding();
        if( embedding != nullptr )
        {
            registerEvent( EVENT_UPDATE, "onUpdate", embedding );
            registerEvent( EVENT_KEY, "onHandleKeyEvent", embedding );
            registerEvent( EVENT_MOUSE_BUTTON, "onHandleMouseButtonEvent", embedding );
            registerEvent( EVENT_MOUSE_MOVE, "onHandleMouseMove", embedding );
            registerEvent( EVENT_MOUSE_BUTTON_END, "onHandleMouseButtonEventEnd", embedding );
            registerEvent( EVENT_LEAVE, "onMouseLeave", embedding );
            registerEvent( EVENT_ENTER, "onMouseEnter", embedding );
            registerEvent( EVENT_FOCUS, "onFocus", embedding );
            pyshim::decref( embedding );
        }
        // An earlier activation may have registered it: registrations stay.
        m_onUpdateEvent = getEvent( EVENT_UPDATE ) != nullptr;

        // The script sees the scene active while it runs "onActivate".
        m_active = Node::_activate();
        // The script may give this scene back to the game, which destroys it.
        DeathWatch watch( this );
        callMethod( "onActivate", "()" );
        if( watch.dead() == true )
        {
            return false;
        }
        // The member is read again because the script may have changed it during "onActivate".
        return m_active;
    }

    // The script is told first, while what the base's activation made is still in place.
    void Scene::_deactivate()
    {
        DeathWatch watch( this );
        callMethod( "onDeactivate", "()" );
        if( watch.dead() == true )
        {
            return;
        }
        // Gives back the debug outline the base's activation made.
        Node::_deactivate();
    }

    // Children are drawn from first to last, so the last one lies on top and is asked first. The
    // walk ends at the first child that takes the event, and those beneath do not hear of it.
    template<class F>
    bool Scene::offerToLayers_( F _handle )
    {
        // The topmost (last) layer first.
        for( std::list<Node *>::const_reverse_iterator it = m_children.rbegin(); it != m_children.rend(); ++it )
        {
            if( _handle( *it ) == true )
            {
                return true;
            }
        }
        return false;
    }

    bool Scene::acceptsInput_() const
    {
        return m_active == true && m_blockInput == false;
    }

    // A scene that is not updatable skips its own script but still offers the key to its layers.
    // The script's answer is kept in a local, so it can be returned even when the script has
    // destroyed the scene and the layers can no longer be reached.
    bool Scene::handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown )
    {
        if( acceptsInput_() == false )
        {
            return false;
        }
        bool handled = false;
        DeathWatch watch( this );
        if( updatable() == true && askEvent( handled, EVENT_KEY, "(IIb)", _key, _char, static_cast<int>( _isDown ) ) == true )
        {
            return true;
        }
        if( watch.dead() == true )
        {
            return handled;
        }
        return offerToLayers_( [=]( Node * _child ) { return _child->handleKeyEvent( _key, _char, _isDown ); } );
    }

    bool Scene::handleMouseButtonEvent( unsigned int _button, bool _isDown )
    {
        if( acceptsInput_() == false )
        {
            return false;
        }
        bool handled = false;
        DeathWatch watch( this );
        if( updatable() == true && askEvent( handled, EVENT_MOUSE_BUTTON, "(Ib)", _button, static_cast<int>( _isDown ) ) == true )
        {
            return true;
        }
        if( watch.dead() == true )
        {
            return handled;
        }
        return offerToLayers_( [=]( Node * _child ) { return _child->handleMouseButtonEvent( _button, _isDown ); } );
    }

    // Tests the block alone and not m_active, unlike the other input handlers: an inactive scene
    // still learns that a button's press has ended.
    bool Scene::handleMouseButtonEventEnd( unsigned int _button, bool _isDown )
    {
        if( m_blockInput == true )
        {
            return false;
        }
        bool handled = false;
        DeathWatch watch( this );
        if( updatable() == true && askEvent( handled, EVENT_MOUSE_BUTTON_END, "(Ib)", _button, static_cast<int>( _isDown ) ) == true )
        {
            return true;
        }
        if( watch.dead() == true )
        {
            return handled;
        }
        return offerToLayers_( [=]( Node * _child ) { return _child->handleMouseButtonEventEnd( _button, _isDown ); } );
    }

    // Takes the same path as the other input. The coordinates go to the script and to every layer
    // asked just as they came; no conversion to a layer's own space is made here.
    bool Scene::handleMouseMove( float _x, float _y, int _whell )
    {
        if( acceptsInput_() == false )
        {
            return false;
        }
        bool handled = false;
        DeathWatch watch( this );
        if( updatable() == true && askEvent( handled, EVENT_MOUSE_MOVE, "(ffi)"
            , static_cast<double>( _x ), static_cast<double>( _y ), _whell ) == true )
        {
            return true;
        }
        if( watch.dead() == true )
        {
            return handled;
        }
        return offerToLayers_( [=]( Node * _child ) { return _child->handleMouseMove( _x, _y, _whell ); } );
    }

    Node * Scene::getNode( const std::string & _name ) const
    {
        return getChildren( _name, true );
    }

    // Null both when no child has the name and when the child that has it is not a Layer, so
    // callers need only the one test.
    Layer * Scene::findLayer_( const std::string & _name ) const
    {
        return dynamic_cast<Layer *>( getChildren( _name, false ) );
    }

    // With an unknown layer name nothing happens, and the node is not attached anywhere.
    void Scene::layerAppend( const std::string & _layer, Node * _node )
    {
        Layer * layer = findLayer_( _layer );
        if( layer != nullptr )
        {
            layer->addChildren( _node );
        }
    }

    // Finds the layer by asking each whether it holds the node. Returning after the removal ends
    // the walk at the first that does; a node that is in no layer is left alone.
    void Scene::layerRemove( Node * _node )
    {
        for( Node * child : m_children )
        {
            Layer * layer = dynamic_cast<Layer *>( child );
            if( layer != nullptr && layer->isChildren( _node, false ) == true )
            {
                layer->removeChildren( _node );
                return;
            }
        }
    }

    void Scene::layerHide( const std::string & _layer, bool _hide )
    {
        Layer * layer = findLayer_( _layer );
        if( layer != nullptr )
        {
            layer->hide( _hide );
        }
    }

    // An unknown name gives a zero size, which cannot be told apart from a layer that really has
    // none.
    mt::vec2f Scene::getLayerSize( const std::string & _layer ) const
    {
        Layer * layer = findLayer_( _layer );
        if( layer == nullptr )
        {
            return mt::vec2f( 0.f, 0.f );
        }
        return layer->getSize();
    }

    // Needs a Layer2D: for an unknown name or another kind of layer the point comes back
    // unchanged, still in screen coordinates.
    mt::vec2f Scene::screenToLocal( const std::string & _layer, const mt::vec2f & _point )
    {
        Layer2D * layer = dynamic_cast<Layer2D *>( getChildren( _layer, false ) );
        if( layer == nullptr )
        {
            return _point;
        }
        return layer->screenToLocal( _point );
    }

    // Takes effect at the next render, which selects the target by name alone; the size is only
    // kept for getRenderTargetSize.
    void Scene::setRenderTarget( const std::string & _target, const mt::vec2f & _size )
    {
        m_renderTarget = _target;
        m_renderTargetSize = _size;
    }

    const std::string & Scene::getRenderTarget() const
    {
        return m_renderTarget;
    }

    void Scene::renderSelf( unsigned int _debugMask )
    {
        render( _debugMask );
    }

    // Stops keys, buttons, button ends and mouse moves for the script and the layers alike. Focus,
    // enter and leave still arrive.
    void Scene::blockInput( bool _block )
    {
        m_blockInput = _block;
    }

    bool Scene::getBlockInput() const
    {
        return m_blockInput;
    }

    // The layer is not owned. It should be a child of this scene, since the pointers are cleared
    // when that child is removed. The vertical clamp follows the new layer at the next render, the
    // parallax factors only at the next compile.
    void Scene::setMainLayer( Layer * _layer )
    {
        m_mainLayer = _layer;
        m_mainLayerNode = _layer;
    }

    Layer * Scene::getMainLayer() const
    {
        return m_mainLayer;
    }

    bool Scene::isSubScene() const
    {
        return m_subScene;
    }

    // Without a parent, or with one that has no script object, the script is not told, yet the
    // scene still counts as a sub-scene. The mark is set after the call, so isSubScene gives its
    // earlier value during "onSubScene".
    void Scene::setParentScene( Scene * _parent )
    {
        PyObject * parent = _parent != nullptr ? _parent->getEmbedding() : nullptr;
        if( parent != nullptr )
        {
            callMethod( "onSubScene", "(O)", parent );
            pyshim::decref( parent );
        }
        m_subScene = true;
    }

    // Passes over children that are not a LayerScene. Unlike offerToLayers_, the callable has no
    // answer to give, so one layer cannot keep the news from the next.
    template<class F>
    void Scene::offerToSubScenes_( F _tell )
    {
        // The sub-scenes' scripts may add, remove or destroy layers.
        walkChildren_( [&_tell]( Node * _child ) {
            if( LayerScene * layer = dynamic_cast<LayerScene *>( _child ) )
            {
                _tell( layer );
            }
        } );
    }

    // A script that takes the event keeps it from the sub-scenes. Neither updatable nor the input
    // block is asked here.
    void Scene::onFocus( bool _focus )
    {
        bool handled = false;
        // The script may destroy this scene.
        DeathWatch watch( this );
        if( askEvent( handled, EVENT_FOCUS, "(b)", static_cast<int>( _focus ) ) == true || watch.dead() == true )
        {
            return;
        }
        offerToSubScenes_( [_focus]( LayerScene * _layer ) { _layer->onFocus( _focus ); } );
    }

    // Works as onFocus does: the scene's script first, then the sub-scenes if it did not take the
    // event.
    void Scene::onMouseEnter()
    {
        bool handled = false;
        // The script may destroy this scene.
        DeathWatch watch( this );
        if( askEvent( handled, EVENT_ENTER, "()" ) == true || watch.dead() == true )
        {
            return;
        }
        offerToSubScenes_( []( LayerScene * _layer ) { _layer->onMouseEnter(); } );
    }

    void Scene::onMouseLeave()
    {
        bool handled = false;
        // The script may destroy this scene.
        DeathWatch watch( this );
        if( askEvent( handled, EVENT_LEAVE, "()" ) == true || watch.dead() == true )
        {
            return;
        }
        offerToSubScenes_( []( LayerScene * _layer ) { _layer->onMouseLeave(); } );
    }

    // Tells that the description asked for a world, not that one exists or that this scene owns
    // it; a nested scene may answer true while it uses another's.
    bool Scene::isPhysicWorld() const
    {
        return m_physicWorld;
    }

    const mt::vec2f & Scene::getGravity() const
    {
        return m_gravity;
    }

    const mt::vec4f & Scene::getPhysicWorldBox() const
    {
        return m_physicWorldBox;
    }

    const mt::vec2f & Scene::getRenderTargetSize() const
    {
        return m_renderTargetSize;
    }
}
