#pragma once

#include "scene/Allocator3D.h"
#include "scene/Layer.h"

#include "mt/vec3f.h"

#include <map>
#include <string>

namespace Tovik
{
    class CapsuleController;

    // The layer of a scene's 3-D nodes. It draws them in the render
    // engine's 3-D mode, in tree order and without any visibility test: the
    // 3-D camera among them sets the view and projection for the nodes
    // drawn after it. It also carries a 3-D physics world's parameters,
    // handed to the 3-D physics facade at activation when one exists. It
    // takes no input.
    class Layer3D
        : public Layer
        , public Allocator3D
    {
    public:
        Layer3D();
        ~Layer3D() override;

        static void * genObject( void * _data );

    public:
        void loader( XmlElement * _element ) override;
        // The render area, the 3-D mode, the nodes; then the render camera
        // is invalidated, so the next 2-D layer recomputes its view.
        void render( unsigned int _debugMask ) override;

        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override;
        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override;
        bool handleMouseMove( float _x, float _y, int _whell ) override;

    public:
        // No controller is ever kept: adding does nothing, and every name
        // answers null.
        void addController( CapsuleController * _controller );
        CapsuleController * getController( const std::string & _name );

        const mt::vec3f & getGravity() const;
        float getRestitution() const;
        float getStaticFriction() const;
        float getDynamicFriction() const;

    protected:
        bool _activate() override;
        void _deactivate() override;
        void _release() override;

    private:
        void setPhysicParams_();
        void loaderControllers_( XmlElement * _element );

    private:
        mt::vec3f m_gravity;
        float m_restitution;
        float m_staticFriction;
        float m_dynamicFriction;
        std::map<std::string, CapsuleController *> m_controllers;
    };
}
