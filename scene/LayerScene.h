#pragma once

#include "scene/Layer.h"

#include <string>

namespace Tovik
{
    class Scene;

    // A layer that shows another scene, the sub-scene, inside the scene it
    // belongs to (its host). It holds the sub-scene's name; its first
    // activation takes the scene from the game (which loads it or hands out
    // the one it holds, counting one more holder), tells it it is a
    // sub-scene of the host and activates it; later activations activate it
    // again. From then on the layer passes on to it what the host gives its
    // layers: update, render, input, focus, the mouse entering and leaving,
    // visitors and name lookups. Its destruction gives the scene back once.
    //
    // A sub-scene that is the host itself, or that shows the host through
    // its own nested layers, is refused with a log line: the layer stays
    // empty.
    class LayerScene
        : public Layer
    {
    public:
        LayerScene();
        // The sub-scene was given back by _destroy.
        ~LayerScene() override;

        static void * genObject( void * _data );

    public:
        void setSceneName( const std::string & _name );
        const std::string & getSceneName() const;
        // Null until the layer is activated, and when the game had none.
        Scene * getSubScene() const;

        // A scene that a script destroys leaves every layer that shows it.
        static void forgetScene( Scene * _scene );

    public:
        // The layer's own hook and children do not run: the sub-scene
        // judges its own flags.
        void update( float _timing ) override;
        void render( unsigned int _debugMask ) override;
        void visitChildren( Visitor * _visitor ) override;
        Node * getChildren( const std::string & _name, bool _recursive ) const override;
        void loader( XmlElement * _element ) override;

        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override;
        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override;
        bool handleMouseMove( float _x, float _y, int _whell ) override;
        bool handleMouseButtonEventEnd( unsigned int _button, bool _isDown ) override;

        void onMouseLeave();
        void onMouseEnter();
        void onFocus( bool _focus );

    protected:
        // Nothing: the sub-scene is compiled by its activation.
        bool _compile() override;
        void _release() override;
        bool _activate() override;
        void _deactivate() override;
        void _destroy() override;

    private:
        // The scene this layer is in: its own, or the root above it.
        Scene * hostScene_() const;
        // Whether the scene is the target or shows it through nested layers
        // anywhere in its tree.
        static bool shows_( Node * _node, const Scene * _target );

    private:
        std::string m_sceneName;
        // Not owned: counted by the game.
        Scene * m_subScene;
    };
}
