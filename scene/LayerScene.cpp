/*
 * Shows a named scene inside another by forwarding the layer's calls to it. Activation fetches the
 * scene from the game, which counts the layer as a holder, and checks that it does not lead back
 * to the host. m_subScene then steers the rest: while it is null, the forwarding methods do
 * nothing or answer false or null. Deactivation and release keep the pointer and the holder, and
 * _destroy gives both up. A file-wide list of living layers lets forgetScene clear the pointers to
 * a scene that is going away.
 */
#include "scene/LayerScene.h"

#include "scene/Game.h"
#include "scene/Scene.h"
#include "scene/XmlAttributeValue.h"

#include "foundation/Holder.h"
#include "foundation/LoggerOperator.h"
#include "foundation/XmlElement.h"

#include <algorithm>
#include <vector>

namespace Tovik
{
    namespace
    {
        // Every layer that lives, for forgetScene.
        std::vector<LayerScene *> s_layers;
    }

    LayerScene::LayerScene()
        : m_subScene( nullptr )
    {
        s_layers.push_back( this );
    }

    LayerScene::~LayerScene()
    {
        // The constructor entered the layer exactly once, so the search finds it; erasing the end
        // iterator would be undefined.
        s_layers.erase( std::find( s_layers.begin(), s_layers.end(), this ) );
    }

    void * LayerScene::genObject( void * _data )
    {
        (void)_data;
        LayerScene * layer = new LayerScene();
        layer->setType( "LayerScene" );
        return static_cast<Node *>( layer );
    }

    // A sub-scene already taken stays: the new name is looked at by an activation that finds
    // m_subScene null.
    void LayerScene::setSceneName( const std::string & _name )
    {
        m_sceneName = _name;
    }

    const std::string & LayerScene::getSceneName() const
    {
        return m_sceneName;
    }

    Scene * LayerScene::getSubScene() const
    {
        return m_subScene;
    }

    // Drops the pointers without giving a holder back to the game. The loop runs to the end
    // because several layers may show the same scene. A layer cleared here asks the game again at
    // its next activation.
    void LayerScene::forgetScene( Scene * _scene )
    {
        for( LayerScene * layer : s_layers )
        {
            if( layer->m_subScene == _scene )
            {
                layer->m_subScene = nullptr;
            }
        }
    }

    void LayerScene::loader( XmlElement * _element )
    {
        Layer::loader( _element );
        if( _element != nullptr && _element->compareTitle( "Scene" ) == true )
        {
            readAttributeValue( _element, "Name", m_sceneName );
        }
    }

    bool LayerScene::_compile()
    {
        return true;
    }

    // When m_scene is not set, the climb through the parents ends at the root; the result is null
    // if that root is not a scene.
    Scene * LayerScene::hostScene_() const
    {
        if( m_scene != nullptr )
        {
            return m_scene;
        }
        const Node * root = this;
        while( root->getParent() != nullptr )
        {
            root = root->getParent();
        }
        return dynamic_cast<Scene *>( const_cast<Node *>( root ) );
    }

    // Searches depth first through children and nested sub-scenes. Layers not yet activated have
    // no sub-scene to follow, so a ring is caught when its last link closes. If A shows B and B
    // names A, A's layer takes B first; when B's layer then activates, the search from A meets B,
    // its host, and refuses.
    bool LayerScene::shows_( Node * _node, const Scene * _target )
    {
        if( _node == _target )
        {
            return true;
        }
        LayerScene * layer = dynamic_cast<LayerScene *>( _node );
        if( layer != nullptr && layer->m_subScene != nullptr && shows_( layer->m_subScene, _target ) == true )
        {
            return true;
        }
        for( Node * child : _node->getChildrenList() )
        {
            if( shows_( child, _target ) == true )
            {
                return true;
            }
        }
        return false;
    }

    bool LayerScene::_activate()
    {
        if( m_sceneName.empty() == true )
        {
            // Having nothing to show is no failure: the layer counts as activated and stays empty.
            return true;
        }

        if( m_subScene == nullptr )
        {
            // One holder for the layer's whole life, however often it is
            // activated: its destruction gives one back.
            Game * game = Holder<Game>::get();
            Scene * scene = game != nullptr ? game->getScene( m_sceneName ) : nullptr;
            if( scene == nullptr )
            {
                // The game has said why.
                return true;
            }

            Scene * host = hostScene_();
            if( host != nullptr && shows_( scene, host ) == true )
            {
                // It would draw, update and search itself without end.
                LoggerOperator( __FILE__, 0 )( "LayerScene \"%s\": scene \"%s\" is or shows its host \"%s\", the layer stays empty"
                    , getName().c_str(), m_sceneName.c_str(), host->getName().c_str() );
                // getScene has already counted this layer as a holder, so the refusal must give
                // that one back.
                game->destroyScene( m_sceneName );
                return true;
            }

            // Stored before any script can run: forgetScene finds the layer through this pointer,
            // and so does the ring search of layers nested in the sub-scene.
            m_subScene = scene;
            // "onSubScene" may destroy this layer, or the scene.
            DeathWatch watch( this );
            scene->setParentScene( host );
            if( watch.dead() == true )
            {
                // The object is gone, so the method leaves without reading a member.
                return false;
            }
        }

        // Asked again because the scripts run by setParentScene may have destroyed the scene, and
        // forgetScene then cleared the pointer.
        if( m_subScene != nullptr )
        {
            m_subScene->activate();
        }
        return true;
    }

    // The pointer is kept, so the next activation wakes the same scene without counting another
    // holder.
    void LayerScene::_deactivate()
    {
        if( m_subScene != nullptr )
        {
            m_subScene->deactivate();
        }
    }

    void LayerScene::_release()
    {
        if( m_subScene != nullptr )
        {
            m_subScene->release();
        }
    }

    void LayerScene::_destroy()
    {
        if( m_subScene == nullptr )
        {
            return;
        }
        // The name is copied because the scene that owns it may die in destroyScene. It comes from
        // the scene itself, as m_sceneName may have been changed since activation.
        const std::string name = m_subScene->getName();
        // Cleared before the game is called, so anything that reaches this layer during the
        // destruction finds it empty.
        m_subScene = nullptr;
        if( Game * game = Holder<Game>::get() )
        {
            game->destroyScene( name );
        }
    }

    void LayerScene::update( float _timing )
    {
        if( m_subScene != nullptr )
        {
            m_subScene->update( _timing );
        }
    }

    void LayerScene::render( unsigned int _debugMask )
    {
        if( m_subScene != nullptr )
        {
            m_subScene->render( _debugMask );
        }
    }

    // The visitor goes straight to the sub-scene's children; neither the sub-scene itself nor the
    // layer's own children are offered to it here.
    void LayerScene::visitChildren( Visitor * _visitor )
    {
        if( m_subScene != nullptr )
        {
            m_subScene->visitChildren( _visitor );
        }
    }

    // Before activation the answer is null for any name, even that of a child of the layer itself.
    Node * LayerScene::getChildren( const std::string & _name, bool _recursive ) const
    {
        return m_subScene != nullptr ? m_subScene->getChildren( _name, _recursive ) : nullptr;
    }

    // Without a sub-scene the answer is false, as in the other input handlers below; otherwise the
    // sub-scene's own answer is passed back unchanged.
    bool LayerScene::handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown )
    {
        return m_subScene != nullptr && m_subScene->handleKeyEvent( _key, _char, _isDown );
    }

    bool LayerScene::handleMouseButtonEvent( unsigned int _button, bool _isDown )
    {
        return m_subScene != nullptr && m_subScene->handleMouseButtonEvent( _button, _isDown );
    }

    bool LayerScene::handleMouseMove( float _x, float _y, int _whell )
    {
        return m_subScene != nullptr && m_subScene->handleMouseMove( _x, _y, _whell );
    }

    bool LayerScene::handleMouseButtonEventEnd( unsigned int _button, bool _isDown )
    {
        return m_subScene != nullptr && m_subScene->handleMouseButtonEventEnd( _button, _isDown );
    }

    void LayerScene::onMouseLeave()
    {
        if( m_subScene != nullptr )
        {
            m_subScene->onMouseLeave();
        }
    }

    void LayerScene::onMouseEnter()
    {
        if( m_subScene != nullptr )
        {
            m_subScene->onMouseEnter();
        }
    }

    void LayerScene::onFocus( bool _focus )
    {
        if( m_subScene != nullptr )
        {
            m_subScene->onFocus( _focus );
        }
    }
}
