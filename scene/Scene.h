#pragma once

#include "scene/Node.h"

#include "foundation/Reference.h"
#include "mt/vec4f.h"

#include <string>

namespace Tovik
{
    class Layer;

    // The root node of one screen: its direct children are its layers. A
    // scene can own a 2-D physics world for the time it is compiled, names
    // the render target its layers draw into, and can be told to ignore
    // input. Its script object is the script class instance it was made
    // from; the count of its Reference base is the number of its users.
    class Scene
        : public Node
        , public Reference
    {
    public:
        Scene();
        ~Scene() override;

    public:
        // Creates the physics world, fits the 2-D layers' parallax to the
        // main layer, then compiles the subtree.
        bool compile() override;
        // The camera clamped on Y into the main layer for the pass, then
        // every renderable layer into the scene's render target.
        void render( unsigned int _debugMask ) override;
        // For the element Scene, reads its children as the scene's own.
        void loader( XmlElement * _element ) override;

        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override;
        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override;
        // Reaches an inactive scene too; only blockInput stops it.
        bool handleMouseButtonEventEnd( unsigned int _button, bool _isDown ) override;
        bool handleMouseMove( float _x, float _y, int _whell ) override;

    public:
        // Anywhere in the subtree.
        Node * getNode( const std::string & _name ) const;
        // The direct child layer of that name; nothing without one.
        void layerAppend( const std::string & _layer, Node * _node );
        void layerRemove( Node * _node );
        void layerHide( const std::string & _layer, bool _hide );
        // The zero vector without such a layer.
        mt::vec2f getLayerSize( const std::string & _layer ) const;
        // The point in the named 2-D layer's coordinates; the point itself
        // when no direct child 2-D layer has the name.
        mt::vec2f screenToLocal( const std::string & _layer, const mt::vec2f & _point );

        void setRenderTarget( const std::string & _target, const mt::vec2f & _size );
        const std::string & getRenderTarget() const;
        // Renders at once with the given debug mask (the script binding
        // passes the application's).
        void renderSelf( unsigned int _debugMask );

        void blockInput( bool _block );
        bool getBlockInput() const;

        void setMainLayer( Layer * _layer );
        Layer * getMainLayer() const;

        bool isSubScene() const;
        // Tells the script "onSubScene" with the parent's script object; the
        // parent is not kept.
        void setParentScene( Scene * _parent );

        // The script first; when it does not take it, the nested-scene
        // layers.
        void onFocus( bool _focus );
        void onMouseEnter();
        void onMouseLeave();

    public:
        bool isPhysicWorld() const;
        const mt::vec2f & getGravity() const;
        const mt::vec4f & getPhysicWorldBox() const;
        const mt::vec2f & getRenderTargetSize() const;

    protected:
        void _release() override;
        void _render( unsigned int _debugMask ) override;
        void _addChildren( Node * _node ) override;
        // The main layer stops being one when it leaves the scene.
        void _removeChildren( Node * _node ) override;
        // Refuses without a name; registers the script's handlers and is
        // active before "onActivate" runs.
        bool _activate() override;
        void _deactivate() override;
        void _update( float _timing ) override;

    private:
        // The elements inside Scene, then "onLoader" when the block ends.
        void loaderScene_( XmlElement * _element );
        Layer * findLayer_( const std::string & _name ) const;
        void fitParallax_();
        // The direct children from the last to the first, until one takes it.
        template<class F>
        bool offerToLayers_( F _handle );
        // Each direct child that is a nested-scene layer, in order.
        template<class F>
        void offerToSubScenes_( F _tell );
        // Whether a handler may look at the event at all.
        bool acceptsInput_() const;

    private:
        bool m_subScene;
        Layer * m_mainLayer;
        // The same object as a Node, taken while it was whole: a child that
        // leaves may be half destroyed, and only its address is compared.
        Node * m_mainLayerNode;
        bool m_physicWorld;
        mt::vec2f m_gravity;
        mt::vec4f m_physicWorldBox;
        std::string m_renderTarget;
        mt::vec2f m_renderTargetSize;
        bool m_onUpdateEvent;
        bool m_blockInput;
        // This scene made the physics world: it steps it and destroys it.
        bool m_physicWorldOwner;
    };
}
