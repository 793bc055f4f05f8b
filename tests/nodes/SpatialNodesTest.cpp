// The 3-D node kinds: the turns of the 3-D scene node and their events, the
// 3-D camera's view and projection, and the mesh node's compile, drawing
// and update, over the recording render system.

#include "tests/nodes/NodesTestSupport.h"

#include "nodes/Camera3D.h"
#include "nodes/RenderMesh.h"
#include "nodes/SceneNode3D.h"
#include "scene/Layer3D.h"
#include "resources/ResourceMeshNoise.h"

#include <cmath>

using namespace TovikTest;

namespace
{
    Tovik::SceneNode3D *& s_watched()
    {
        static Tovik::SceneNode3D * s_node = nullptr;
        return s_node;
    }

    // The watched node's yaw and pitch while a script runs.
    float s_yawNow()
    {
        // With no node watched, -1 is returned instead of going through a null pointer.
        return s_watched() != nullptr ? s_watched()->getYaw() : -1.f;
    }

    float s_pitchNow()
    {
        return s_watched() != nullptr ? s_watched()->getPitch() : -1.f;
    }

    // The fixture lets a Python listener read the watched node, so that a test can see the angle
    // the node had at the very moment its event was raised, not only after the update has
    // returned.
    class SpatialNodesTest
        : public NodesTest
    {
    protected:
        void SetUp() override
        {
            NodesTest::SetUp();
            static bool s_bound = false;
            // The module is created for the first test only. Its two functions hold nothing of a
            // test, so they serve every later fixture unchanged; what differs between tests is the
            // pointer they read.
            if( s_bound == false )
            {
                PyObject * module = pyshim::module_init( "TovikTestSpatial" );
                pyshim::def( "yawNow", &s_yawNow, module );
                pyshim::def( "pitchNow", &s_pitchNow, module );
                s_bound = true;
            }
            // Cleared for every test, so that a script can't read a node that an earlier test
            // watched and that may be gone by now.
            s_watched() = nullptr;
            exec( "import TovikTestSpatial\n" );
        }

        // The node compiled and active.
        template<class T>
        T * active( const std::string & _type, const std::string & _name, const std::string & _xml = "" )
        {
            T * node = make<T>( _type, _name );
            // EXPECT and not ASSERT: GoogleTest's ASSERT macros return without a value, which a
            // function returning a pointer can't do. The XML is loaded before activation because
            // activation looks up the resources the XML names.
            EXPECT_TRUE( load( *node, _xml ) );
            EXPECT_TRUE( node->activate() );
            return node;
        }

        // One frame of a 3-D layer holding the nodes, in that order; the
        // nodes go back to the test afterwards.
        std::vector<RecordingRenderSystem::Draw> drawLayer( const std::vector<Tovik::Node *> & _nodes )
        {
            // A new layer is made for each call, and the order of the nodes matters: a camera
            // affects only the nodes added after it.
            Tovik::Layer3D * layer = make<Tovik::Layer3D>( "Layer3D", "Space" );
            for( Tovik::Node * node : _nodes )
            {
                layer->addChildren( node );
            }
            EXPECT_TRUE( layer->activate() );
            // Cleared after activation and just before the frame, so that draws() holds this frame
            // alone. The record stays after the return, which lets a test look up the vertex
            // buffer of the last draw.
            render.clearCalls();
            renderEngine->beginScene();
            layer->render( 0 );
            renderEngine->beginLayer2D();
            renderEngine->endScene();
            // The nodes leave the layer again so that the same node can go into another layer at
            // the next call, as the turntable does once for each of its cases.
            for( Tovik::Node * node : _nodes )
            {
                layer->removeChildren( node );
            }
            return render.draws();
        }

        // Rows 0, 1 and 2 of these matrices are the strafe, up and direction axes, row 3 is the
        // position. The row number goes into the message because one check often covers several
        // rows.
        static void expectRow( const mt::mat4f & _m, int _row, const mt::vec4f & _expected, float _tolerance = 1e-5f )
        {
            EXPECT_NEAR( _m[_row][0], _expected.x, _tolerance ) << "row " << _row;
            EXPECT_NEAR( _m[_row][1], _expected.y, _tolerance ) << "row " << _row;
            EXPECT_NEAR( _m[_row][2], _expected.z, _tolerance ) << "row " << _row;
            EXPECT_NEAR( _m[_row][3], _expected.w, _tolerance ) << "row " << _row;
        }
    };

    TEST_F( SpatialNodesTest, YawAndPitchTurnAtOnceAndAddUp )
    {
        Tovik::SceneNode3D * node = active<Tovik::SceneNode3D>( "SceneNode3D", "Spinner" );
        node->yaw( 0.5f );
        node->yaw( -0.2f );
        EXPECT_FLOAT_EQ( node->getYaw(), 0.3f );
        // Turned by 0.3 about the up axis: the direction leans towards -x.
        const mt::mat4f & local = node->getLocalMatrix3D();
        // The sine is about 0.2955 and the cosine about 0.9553. The signs fix the sense of a
        // positive yaw: +z turns towards -x.
        EXPECT_NEAR( local[2][0], -std::sin( 0.3f ), 1e-5f );
        EXPECT_NEAR( local[2][2], std::cos( 0.3f ), 1e-5f );
        EXPECT_NEAR( local[1][1], 1.f, 1e-6f );

        node->yaw( -0.3f );
        EXPECT_NEAR( node->getYaw(), 0.f, 1e-6f );
        for( int r = 0; r != 4; ++r )
        {
            // Each comparison converts to 1 or 0, so the four calls expect the rows of the
            // identity: turning back by the sum of the earlier turns leaves no remainder in the
            // matrix.
            expectRow( node->getLocalMatrix3D(), r, mt::vec4f( r == 0, r == 1, r == 2, r == 3 ), 1e-6f );
        }

        // A pitch after a yaw turns about the turned strafe axis.
        node->yaw( 1.5707963f );
        node->pitch( 0.4f );
        EXPECT_FLOAT_EQ( node->getPitch(), 0.4f );
        const mt::vec3f strafe = node->getLocalStrafe3D();
        EXPECT_NEAR( strafe.x, 0.f, 1e-5f );
        EXPECT_NEAR( strafe.z, 1.f, 1e-5f );
        EXPECT_NEAR( node->getLocalMatrix3D()[2][1], std::sin( 0.4f ), 1e-5f );
    }

    TEST_F( SpatialNodesTest, ATimedTurnEndsWithItsEventBeforeItsLastStep )
    {
        Tovik::SceneNode3D * node = active<Tovik::SceneNode3D>( "SceneNode3D", "Spinner" );
        // Must be set before the first update that raises an event, because the lambdas below read
        // the angle through this pointer.
        s_watched() = node;
        // The angles are rounded to four places so that float noise doesn't reach the compared
        // text. The move event is registered as well, to show that turning raises no event of a
        // move.
        listen( *node, "spinner", "onYawTimeEnd=lambda n: events.append(('yawEnd', n, round(TovikTestSpatial.yawNow(), 4))),"
            "onPitchTimeEnd=lambda n: events.append(('pitchEnd', n, round(TovikTestSpatial.pitchNow(), 4))),"
            "onMoveEnd=record('moveEnd')" );

        // The speed is 1 radian in 1000 ms, so the steps reach 0.4 and 0.8. The third would reach
        // 1200 ms: the event is raised while the yaw is still 0.8, and only then is the missing
        // 0.2 added to land on 1.
        node->yawTime( 1.f, 1000.f );
        node->update( 400.f );
        EXPECT_NEAR( node->getYaw(), 0.4f, 1e-6f );
        node->update( 400.f );
        EXPECT_NEAR( node->getYaw(), 0.8f, 1e-6f );
        EXPECT_EQ( takeEvents(), "[]" );
        node->update( 400.f );
        EXPECT_EQ( takeEvents(), "[('yawEnd', spinner, 0.8)]" );
        EXPECT_NEAR( node->getYaw(), 1.f, 1e-6f );
        EXPECT_FALSE( node->isYawTurning() );
        // One more update shows that the end is raised once only and that the finished turn adds
        // nothing.
        node->update( 400.f );
        EXPECT_EQ( takeEvents(), "[]" );

        // Landing exactly on the duration is an ordinary step; the end, with
        // a step of 0, comes at the next update. Yaw before pitch.
        node->pitchTime( 0.5f, 100.f );
        node->yawTime( 0.25f, 100.f );
        node->update( 100.f );
        EXPECT_EQ( takeEvents(), "[]" );
        EXPECT_NEAR( node->getPitch(), 0.5f, 1e-6f );
        node->update( 1.f );
        EXPECT_EQ( takeEvents(), "[('yawEnd', spinner, 1.25), ('pitchEnd', spinner, 0.5)]" );

        // A 30 ms frame four times over a 100 ms turn: the event in the fourth.
        node->yawTime( 1.f, 100.f );
        for( int frame = 0; frame != 3; ++frame )
        {
            node->update( 30.f );
        }
        EXPECT_EQ( takeEvents(), "[]" );
        node->update( 30.f );
        EXPECT_EQ( takeEvents(), "[('yawEnd', spinner, 2.15)]" );
        EXPECT_NEAR( node->getYaw(), 2.25f, 1e-5f );
    }

    TEST_F( SpatialNodesTest, TurnsTooShortOrTooSmallStartNothingAndStopARunningOne )
    {
        Tovik::SceneNode3D * node = active<Tovik::SceneNode3D>( "SceneNode3D", "Spinner" );
        listen( *node, "spinner", "onYawTimeEnd=record('yawEnd'), onMoveEnd=record('moveEnd'), onMoveStop=record('moveStop')" );
        // The first pair has an angle but no time, the second has time but hardly any angle.
        // Either one, called over a running turn, must cancel that turn without starting its own.
        for( const std::pair<float, float> & call : { std::make_pair( 0.5f, 0.f ), std::make_pair( 0.000001f, 1000.f ) } )
        {
            node->yawTime( 0.4f, 1000.f );
            node->update( 500.f );
            node->yawTime( call.first, call.second );
            EXPECT_FALSE( node->isYawTurning() );
            // Longer than either turn would need, so a turn that was still running would show up
            // here by its event.
            node->update( 2000.f );
            EXPECT_EQ( takeEvents(), "[]" );
        }
        // Each round keeps the 0.2 turned in its first 500 ms, and two rounds make 0.4. Had the
        // call with time 0 applied its angle, the yaw would be 0.9.
        EXPECT_NEAR( node->getYaw(), 0.4f, 1e-6f );

        // The 2-D timed changes never advance on a 3-D node; a move that
        // completes at once still does, with its event. Only the 3-D events
        // were registered, so none reaches the listener.
        node->moveTo( 200.f, mt::vec2f( 10.f, 0.f ) );
        // The update is longer than the 200 ms of the move, so a position of 0 means that the move
        // didn't advance at all, not that it is still on its way.
        node->update( 500.f );
        EXPECT_EQ( node->getLocalPosition().x, 0.f );
        node->moveTo( 0.f, mt::vec2f( 10.f, 0.f ) );
        EXPECT_EQ( node->getLocalPosition().x, 10.f );
        EXPECT_EQ( takeEvents(), "[]" );
    }

    TEST_F( SpatialNodesTest, WorldMatricesFollowTheThreeDimensionalParent )
    {
        Tovik::SceneNode3D * parent = active<Tovik::SceneNode3D>( "SceneNode3D", "Parent"
            , "<Transformation3D Position=\"1;2;3\"/>" );
        Tovik::SceneNode3D * child = make<Tovik::SceneNode3D>( "SceneNode3D", "Child" );
        forget( child );
        ASSERT_TRUE( parent->addChildren( child ) );
        // The child's offset runs along the parent's direction. While the parent is unturned that
        // is +z, so 3 + 5 gives the world z of 8.
        child->setLocalPosition3D( mt::vec3f( 0.f, 0.f, 5.f ) );

        // Directly under no 3-D node: the local matrix.
        expectRow( parent->getWorldMatrix3D(), 3, mt::vec4f( 1.f, 2.f, 3.f, 1.f ) );
        expectRow( child->getWorldMatrix3D(), 3, mt::vec4f( 1.f, 2.f, 8.f, 1.f ) );

        // A turn of the parent reaches the child at its next request.
        parent->yaw( 1.5707963f );
        // The parent's turn only marks the child as changed. The matrix is worked out when it is
        // next asked for, and that request clears the mark.
        EXPECT_TRUE( child->isChangePivot3D() );
        expectRow( child->getWorldMatrix3D(), 3, mt::vec4f( -4.f, 2.f, 3.f, 1.f ) );
        EXPECT_FALSE( child->isChangePivot3D() );

        // So does a turn of the child itself: its direction, turned a quarter
        // twice, now along -z.
        child->yaw( 1.5707963f );
        // The position in row 3 stays as it was, since a node turns about its own origin.
        expectRow( child->getWorldMatrix3D(), 2, mt::vec4f( 0.f, 0.f, -1.f, 0.f ) );
        expectRow( child->getWorldMatrix3D(), 3, mt::vec4f( -4.f, 2.f, 3.f, 1.f ) );
    }

    TEST_F( SpatialNodesTest, TheCameraLooksAtItsPointAndProjectsByItsFrustum )
    {
        Tovik::Camera3D * camera = active<Tovik::Camera3D>( "Camera3D", "Eye"
            , "<Transformation3D Position=\"0;0;-10\"/><At Value=\"0;0;0\"/>" );
        // From z = -10 to the origin the direction is +z, which is where an unturned node faces,
        // so the axes are those of the identity.
        const mt::mat4f & world = camera->getLocalMatrix3D();
        expectRow( world, 0, mt::vec4f( 1.f, 0.f, 0.f, 0.f ) );
        expectRow( world, 1, mt::vec4f( 0.f, 1.f, 0.f, 0.f ) );
        expectRow( world, 2, mt::vec4f( 0.f, 0.f, 1.f, 0.f ) );

        // The inverse with the x column negated.
        const mt::mat4f view = camera->getViewMatrix();
        // With x negated the first axis reads -1. The inverse of a position at z = -10 moves the
        // world by +10, so the origin lies 10 in front of the camera.
        expectRow( view, 0, mt::vec4f( -1.f, 0.f, 0.f, 0.f ) );
        expectRow( view, 1, mt::vec4f( 0.f, 1.f, 0.f, 0.f ) );
        expectRow( view, 3, mt::vec4f( 0.f, 0.f, 10.f, 1.f ) );
        EXPECT_FALSE( camera->isChangePivot3D() );
        // The first request has cleared the change mark, so this one must return the same numbers
        // exactly. If x were negated again on a kept matrix, the first row would flip back to +1.
        const mt::mat4f again = camera->getViewMatrix();
        for( int r = 0; r != 4; ++r )
        {
            for( int c = 0; c != 4; ++c )
            {
                EXPECT_EQ( view[r][c], again[r][c] );
            }
        }

        // The defaults: fov 0.785375, aspect 4/3, near 0.01, far 2500.
        mt::mat4f projection = camera->getProjectionMatrix();
        // This is 1 / tan( fov / 2 ), with fov / 2 = 0.3926875. The x scale is the same value
        // divided by the aspect, hence the factor 0.75.
        EXPECT_NEAR( projection[1][1], 2.41429f, 1e-4f );
        EXPECT_NEAR( projection[0][0], 0.75f * projection[1][1], 1e-5f );
        EXPECT_NEAR( projection[2][2], 2500.f / 2499.99f, 1e-6f );
        // The 1 here copies the depth into w for the perspective divide, and the 0 in the corner
        // keeps a constant out of it.
        EXPECT_EQ( projection[2][3], 1.f );
        EXPECT_EQ( projection[3][3], 0.f );

        // Aspect, near and far from XML; the field of view stays.
        Tovik::Camera3D * wide = active<Tovik::Camera3D>( "Camera3D", "Wide"
            , "<Aspect Value=\"2\"/><Near Value=\"1\"/><Far Value=\"11\"/><Transformation3D Position=\"0;0;-5\"/>" );
        // Depth is scaled by far / (far - near) = 11 / 10 = 1.1 and shifted by minus near times
        // that, -1.1 again because near is 1. A depth of 1 thus maps to 0 and a depth of 11 to 1.
        projection = wide->getProjectionMatrix();
        EXPECT_NEAR( projection[0][0], 0.5f * projection[1][1], 1e-5f );
        EXPECT_NEAR( projection[2][2], 1.1f, 1e-5f );
        EXPECT_NEAR( projection[3][2], -1.1f, 1e-5f );
        EXPECT_FLOAT_EQ( wide->getFov(), 0.785375f );

        // Looking at a point moves no position; a point on the camera
        // leaves it facing as it was.
        camera->lookAt( mt::vec3f( 10.f, 0.f, -10.f ) );
        expectRow( camera->getViewMatrix(), 3, mt::vec4f( 10.f, 0.f, 0.f, 1.f ) );
        expectRow( camera->getLocalMatrix3D(), 2, mt::vec4f( 1.f, 0.f, 0.f, 0.f ) );
        // The camera's own position gives a direction of length zero, which can't be normalised,
        // so the earlier direction along +x has to remain.
        camera->lookAt( mt::vec3f( 0.f, 0.f, -10.f ) );
        expectRow( camera->getLocalMatrix3D(), 2, mt::vec4f( 1.f, 0.f, 0.f, 0.f ) );
    }

    TEST_F( SpatialNodesTest, TheCameraQueuesItsViewAndProjectionForWhatIsDrawnAfterIt )
    {
        ASSERT_NE( resources->createResourceFromXml( "<Resource Name=\"Waves\" Type=\"ResourceMeshNoise\"/>" ), nullptr );
        Tovik::RenderMesh * before = active<Tovik::RenderMesh>( "RenderMesh", "Before", "<Resource Name=\"Waves\"/>" );
        Tovik::Camera3D * camera = active<Tovik::Camera3D>( "Camera3D", "Eye"
            , "<Transformation3D Position=\"0;0;-10\"/><At Value=\"0;0;0\"/>" );
        Tovik::RenderMesh * after = active<Tovik::RenderMesh>( "RenderMesh", "After"
            , "<Resource Name=\"Waves\"/><Transformation3D Position=\"1;2;3\"/>" );

        // The two meshes stand on either side of the camera, so the draws show which state each
        // was queued with. Both use the one resource, which is why the counts below are the same
        // for both.
        const std::vector<RecordingRenderSystem::Draw> draws = drawLayer( { before, camera, after } );
        ASSERT_EQ( draws.size(), 2u );
        for( const RecordingRenderSystem::Draw & draw : draws )
        {
            EXPECT_EQ( draw.type, Tovik::PT_TRIANGLELIST );
            EXPECT_EQ( draw.indexCount, 6786u );
            EXPECT_EQ( draw.verticesNum, 1200u );
            EXPECT_EQ( draw.blendSrc, Tovik::BF_ONE );
            EXPECT_EQ( draw.blendDst, Tovik::BF_ZERO );
            EXPECT_EQ( draw.textures[0], nullptr );
        }
        // Before the camera: the 2-D projection; after it: the camera's, and
        // the mesh's world times the camera's view.
        EXPECT_EQ( draws[0].projectionMatrix[11], 0.f );
        const mt::mat4f projection = camera->getProjectionMatrix();
        EXPECT_EQ( draws[1].projectionMatrix, std::vector<float>( projection.buff(), projection.buff() + 16 ) );
        // Elements 12 to 14 are the position row. The mesh at (1, 2, 3) has its x negated and its
        // z moved by 10, which gives (-1, 2, 13).
        const std::vector<float> & worldView = draws[1].worldMatrix;
        EXPECT_FLOAT_EQ( worldView[12], -1.f );
        EXPECT_FLOAT_EQ( worldView[13], 2.f );
        EXPECT_FLOAT_EQ( worldView[14], 13.f );
    }

    TEST_F( SpatialNodesTest, AMeshNodeTakesItsMeshAndImageAndAdvancesTheMesh )
    {
        addImage( "Stone", { FrameDesc::plain( 8.f, 8.f ) } );
        ASSERT_NE( resources->createResourceFromXml( "<Resource Name=\"Waves\" Type=\"ResourceMeshNoise\"/>" ), nullptr );
        ASSERT_NE( resources->createResourceFromXml( "<Resource Name=\"Nothing\" Type=\"ResourceMesh\"/>" ), nullptr );

        Tovik::RenderMesh * mesh = active<Tovik::RenderMesh>( "RenderMesh", "Sea", "<Resource Name=\"Waves\"/><ImageMap Name=\"Stone\"/>" );
        ASSERT_NE( mesh->getResourceMesh(), nullptr );
        ASSERT_NE( mesh->getImageResource(), nullptr );
        Tovik::ResourceMeshNoise * waves = dynamic_cast<Tovik::ResourceMeshNoise *>( mesh->getResourceMesh() );
        ASSERT_NE( waves, nullptr );
        // The node holds the only reference; the pointers taken here for the checks add none.
        EXPECT_EQ( waves->countReference(), 1u );

        std::vector<RecordingRenderSystem::Draw> draws = drawLayer( { mesh } );
        ASSERT_EQ( draws.size(), 1u );
        ASSERT_NE( draws[0].textures[0], nullptr );
        EXPECT_EQ( draws[0].textures[0], mesh->getImageResource()->getImage( 0 ) );

        // Two nodes on one noise mesh both advance it.
        Tovik::RenderMesh * twin = active<Tovik::RenderMesh>( "RenderMesh", "Twin", "<Resource Name=\"Waves\"/>" );
        // Timing belongs to the shared resource, not to the node, so two updates of 100 ms each
        // make 200.
        mesh->update( 100.f );
        twin->update( 100.f );
        EXPECT_EQ( waves->getTiming(), 200.f );
        // What is drawn is the mesh as it is now.
        drawLayer( { mesh } );
        const std::vector<Tovik::_tVertex> & drawn = render.vertexBuffer( render.draws()[0].vertexBuffer );
        // The 200 ms enter the wave as 0.2, so the first vertex should be at about 0.3 * 1.1787 =
        // 0.354. An upload made before the updates would not match.
        EXPECT_FLOAT_EQ( drawn.at( 0 ).pos[2], 0.3f * ( std::sin( 0.2f ) + std::cos( 0.2f ) ) );

        // A plain mesh draws nothing; a missing image draws untextured.
        Tovik::RenderMesh * empty = active<Tovik::RenderMesh>( "RenderMesh", "Empty", "<Resource Name=\"Nothing\"/><ImageMap Name=\"None\"/>" );
        // Only the mesh is required for activation. The image name that finds nothing leaves a
        // null image and the node active.
        EXPECT_TRUE( empty->isActivate() );
        EXPECT_EQ( empty->getImageResource(), nullptr );
        EXPECT_TRUE( drawLayer( { empty } ).empty() );

        // Release gives everything back.
        mesh->release();
        twin->release();
        EXPECT_EQ( waves->countReference(), 0u );
        EXPECT_FALSE( waves->isCompile() );
        EXPECT_EQ( mesh->getImageResource(), nullptr );
    }

    TEST_F( SpatialNodesTest, AMeshNodeUnderAThreeDimensionalNodeFollowsItsTurns )
    {
        ASSERT_NE( resources->createResourceFromXml( "<Resource Name=\"Waves\" Type=\"ResourceMeshNoise\"/>" ), nullptr );
        Tovik::Camera3D * camera = active<Tovik::Camera3D>( "Camera3D", "Eye"
            , "<Transformation3D Position=\"0;0;-10\"/><At Value=\"0;0;0\"/>" );
        Tovik::SceneNode3D * turntable = active<Tovik::SceneNode3D>( "SceneNode3D", "Turntable" );
        Tovik::RenderMesh * mesh = active<Tovik::RenderMesh>( "RenderMesh", "Sea"
            , "<Resource Name=\"Waves\"/><Transformation3D Position=\"1;0;0\"/>" );
        forget( mesh );
        ASSERT_TRUE( turntable->addChildren( mesh ) );

        // World times the camera's view (x negated, 10 further along z).
        struct Case
        {
            float yaw;
            mt::vec3f drawnAt;
        };
        // The order of the cases matters: yaw adds to the turn already there, and the second case
        // counts on the first having added 0.
        const Case cases[] = {
            { 0.f, mt::vec3f( -1.f, 0.f, 10.f ) },
            // A quarter turn takes the mesh from +x to +z.
            { 1.5707963f, mt::vec3f( 0.f, 0.f, 11.f ) },
        };
        for( const Case & c : cases )
        {
            turntable->yaw( c.yaw );
            // Only the turntable goes into the layer; the mesh is drawn as its child. The offset
            // of 1 along x becomes 1 along z, so the depth grows from 10 to 11.
            const std::vector<RecordingRenderSystem::Draw> draws = drawLayer( { camera, turntable } );
            ASSERT_EQ( draws.size(), 1u ) << c.yaw;
            EXPECT_NEAR( draws[0].worldMatrix[12], c.drawnAt.x, 1e-5f ) << c.yaw;
            EXPECT_NEAR( draws[0].worldMatrix[13], c.drawnAt.y, 1e-5f ) << c.yaw;
            EXPECT_NEAR( draws[0].worldMatrix[14], c.drawnAt.z, 1e-5f ) << c.yaw;
        }
    }

    TEST_F( SpatialNodesTest, AMeshNodeWithoutItsMeshDoesNotCompile )
    {
        Tovik::RenderMesh * unnamed = make<Tovik::RenderMesh>( "RenderMesh", "Unnamed" );
        EXPECT_FALSE( unnamed->activate() );
        // With no name given the node fails without this line; the line appears only for a name
        // that was looked for.
        EXPECT_FALSE( logged( "Error: Can't find mesh resource \"\"" ) );

        addImage( "Stone", { FrameDesc::plain( 8.f, 8.f ) } );
        Tovik::RenderMesh * lost = make<Tovik::RenderMesh>( "RenderMesh", "Lost" );
        // The image exists, so the failure comes from the mesh alone.
        ASSERT_TRUE( load( *lost, "<Resource Name=\"Gone\"/><ImageMap Name=\"Stone\"/>" ) );
        EXPECT_FALSE( lost->activate() );
        EXPECT_TRUE( logged( "Error: Can't find mesh resource \"Gone\"" ) );
        // A resource of another kind is no mesh either.
        Tovik::RenderMesh * image = make<Tovik::RenderMesh>( "RenderMesh", "Image" );
        ASSERT_TRUE( load( *image, "<Resource Name=\"Stone\"/>" ) );
        EXPECT_FALSE( image->activate() );
        EXPECT_TRUE( logged( "Error: Can't find mesh resource \"Stone\"" ) );
        Tovik::ResourceReference * stone = resources->getResource( "Stone" );
        // The one reference is the one taken by getResource just above. Neither failed node, one
        // naming the resource as its image and one as its mesh, has kept a reference of its own.
        EXPECT_EQ( stone->countReference(), 1u );
        resources->releaseResource( stone );
    }
}
