#pragma once

#include "engine/RenderEngine.h"

#include "foundation/Holder.h"
#include "foundation/LogEngine.h"
#include "tests/support/FrameImageResource.h"
#include "tests/support/RecordingLogSystem.h"
#include "tests/support/RecordingRenderSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace TovikTest
{
    // A render engine over the recording render system with its log in the
    // log engine's slot; content and window are 1024 x 768 unless a test
    // creates the window itself.
    struct RenderEngineFixture
        : testing::Test
    {
        void SetUp() override
        {
            log.setVerboseLevel( 4 );
            logEngine.reset( new Tovik::LogEngine( &log ) );
            Tovik::Holder<Tovik::LogEngine>::set( logEngine.get() );

            engine.reset( new Tovik::RenderEngine( &system ) );
        }

        void TearDown() override
        {
            // Like nodes, the test gives back the objects it made.
            for( Tovik::RenderObject * object : owned )
            {
                engine->releaseRenderObject( object );
            }
            owned.clear();

            engine.reset();
            Tovik::Holder<Tovik::LogEngine>::clear();
        }

        // initialize, content resolution, window; then the log of calls is cleared.
        void createWindow( unsigned int _contentWidth = 1024, unsigned int _contentHeight = 768
            , unsigned int _windowWidth = 1024, unsigned int _windowHeight = 768 )
        {
            ASSERT_TRUE( engine->initialize() );
            engine->setContentResolution( Tovik::Resolution( _contentWidth, _contentHeight ) );
            ASSERT_TRUE( engine->createRenderWindow( Tovik::Resolution( _windowWidth, _windowHeight ), 32, false, nullptr, 0, 0 ) );
            system.clearCalls();
            log.clear();
        }

        // A render image registered with the recording system.
        Tovik::RenderImageInterface * makeImage( const std::string & _name )
        {
            return system.createImage( _name, 8, 8, Tovik::PF_A8R8G8B8 );
        }

        // An empty object from the engine, given back at the end of the test.
        Tovik::RenderObject * newObject()
        {
            owned.push_back( engine->createRenderObject() );
            return owned.back();
        }

        void releaseObject( Tovik::RenderObject * _object )
        {
            owned.erase( std::remove( owned.begin(), owned.end(), _object ), owned.end() );
            engine->releaseRenderObject( _object );
        }

        // An object from the engine with one pass of the given primitive and
        // vertex count: a quad of two triangles for a triangle list of 4.
        Tovik::RenderObject * makeObject( unsigned int _vertices = 4, Tovik::EPrimitiveType _type = Tovik::PT_TRIANGLELIST )
        {
            Tovik::RenderObject * object = this->newObject();
            object->vertices.resize( _vertices );

            Tovik::RenderPass pass;
            pass.primitiveType = _type;

            if( _type == Tovik::PT_TRIANGLELIST && _vertices == 4 )
            {
                pass.indices = { 0, 1, 2, 2, 1, 3 };
            }
            else
            {
                for( unsigned int i = 0; i != _vertices; ++i )
                {
                    pass.indices.push_back( static_cast<uint16_t>( i ) );
                }
            }

            object->passes.push_back( pass );

            return object;
        }

        // A sprite: a quad textured with frame 0 of the resource, alpha-blended.
        Tovik::RenderObject * makeSprite( Tovik::ResourceImage * _image )
        {
            Tovik::RenderObject * object = this->makeObject();
            Tovik::RenderPass & pass = object->passes.front();
            pass.blendSrc = Tovik::BF_SOURCE_ALPHA;
            pass.blendDst = Tovik::BF_ONE_MINUS_SOURCE_ALPHA;
            pass.textureStages = 1;
            pass.textureStage[0].image = _image;

            return object;
        }

        // One frame: beginScene, the objects queued, endScene.
        void renderFrame( const std::vector<Tovik::RenderObject *> & _objects )
        {
            engine->beginScene();
            for( Tovik::RenderObject * object : _objects )
            {
                engine->renderObject( object );
            }
            engine->endScene();
        }

        RecordingLogSystem log;
        std::unique_ptr<Tovik::LogEngine> logEngine;
        RecordingRenderSystem system;
        std::unique_ptr<Tovik::RenderEngine> engine;
        std::vector<Tovik::RenderObject *> owned;
    };
}
