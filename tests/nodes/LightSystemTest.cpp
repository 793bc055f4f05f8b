// The 2-D lights and shadow casters: what they read, how they join and
// leave the light system, and the shadow a square casts from each side.

#include "tests/nodes/NodesTestSupport.h"

#include "nodes/Light2D.h"
#include "nodes/LightSystem.h"
#include "nodes/LightSystemFactory.h"
#include "nodes/ShadowCaster2D.h"

#include <string>
#include <vector>

using namespace TovikTest;
using Tovik::Light2D;
using Tovik::LightSystem;
using Tovik::ShadowCaster2D;

namespace
{
    class LightSystemTest
        : public NodesTest
    {
    protected:
        // The base set-up comes first because it registers the node kinds that light() and
        // square() make by name. A failed ASSERT here keeps the test body from running, so the
        // tests use lights without checking it for null.
        void SetUp() override
        {
            NodesTest::SetUp();
            factory.createLightSystem();
            lights = Tovik::Holder<LightSystem>::get();
            ASSERT_NE( nullptr, lights );
        }

        // The reverse of SetUp: the base class destroys the nodes still on its list, active ones
        // among them, while the light system they joined still exists. Only then does the factory
        // take the system down.
        void TearDown() override
        {
            NodesTest::TearDown();
            factory.destroyLightSystem();
        }

        // An empty _xml still parses, as a bare Root element, and so leaves the light at its
        // defaults. The base class destroys the light at the end of the test; it is not activated
        // here.
        Light2D * light( const std::string & _name, const mt::vec2f & _at, const std::string & _xml = "" )
        {
            Light2D * made = make<Light2D>( "Light2D", _name );
            EXPECT_TRUE( load( *made, _xml ) );
            made->setLocalPosition( _at );
            return made;
        }

        // The square (0, 0), (10, 0), (10, 10), (0, 10).
        ShadowCaster2D * square( const std::string & _name )
        {
            ShadowCaster2D * made = make<ShadowCaster2D>( "ShadowCaster2D", _name );
            EXPECT_TRUE( load( *made, "<Vertex Value=\"0;0\"/><Vertex Value=\"10;0\"/><Vertex Value=\"10;10\"/><Vertex Value=\"0;10\"/>" ) );
            return made;
        }

        std::vector<Light2D *> listedLights() const
        {
            return lights->getLights();
        }

        // Strips each cache entry down to its caster, keeping the system's order, so that a test
        // can compare the whole list at once.
        std::vector<ShadowCaster2D *> listedCasters() const
        {
            std::vector<ShadowCaster2D *> casters;
            for( const LightSystem::ShadowCasterCache & cache : lights->getShadowCasters() )
            {
                casters.push_back( cache.caster );
            }
            return casters;
        }

        static void expectNear( const mt::vec2f & _want, const mt::vec2f & _got )
        {
            EXPECT_NEAR( _want.x, _got.x, 1e-3f );
            EXPECT_NEAR( _want.y, _got.y, 1e-3f );
        }

        Tovik::LightSystemFactory factory;
        // Not owned: the factory creates and destroys the system, so this pointer must be fetched
        // again whenever a test replaces it.
        LightSystem * lights = nullptr;
    };

    TEST_F( LightSystemTest, ALightReadsItsShadowLengthAndPenumbraAndDrawsNothing )
    {
        Light2D * plain = light( "Plain", mt::vec2f( 0.f, 0.f ) );
        EXPECT_EQ( 200.f, plain->getShadowLength() );
        EXPECT_EQ( 20.f, plain->getPenumbraRadius() );
        Light2D * set = light( "Set", mt::vec2f( 0.f, 0.f ), "<ShadowLength Value=\"3.5\"/><PenumbraRadius Value=\"4\"/>" );
        EXPECT_EQ( 3.5f, set->getShadowLength() );
        EXPECT_EQ( 4.f, set->getPenumbraRadius() );

        ShadowCaster2D * caster = square( "Box" );
        ASSERT_EQ( 4u, caster->size() );
        // Vertex indices wrap round: 5 on a square of 4 is vertex 1, at (10, 0). Edge 3 wraps too,
        // running from vertex 3 at (0, 10) back to vertex 0 at (0, 0), hence (0, -10).
        EXPECT_EQ( mt::vec2f( 10.f, 0.f ), caster->getVertex( 5 ) );
        EXPECT_EQ( mt::vec2f( 0.f, -10.f ), caster->getEdge( 3 ) );

        ASSERT_TRUE( plain->activate() );
        ASSERT_TRUE( caster->activate() );
        // Not even the bounding box outline.
        EXPECT_TRUE( drawFrame( { plain, caster }, 4 ).empty() );
    }

    TEST_F( LightSystemTest, TheSquaresSilhouetteUmbraAndPenumbraFromEachSide )
    {
        // Each far umbra corner is the vertex plus 200, the default shadow length, times the way
        // from light to vertex. From above, vertex (0, 0) lies (-5, 10) from the light, which
        // gives (-1000, 2000); vertex (10, 0) lies (5, 10) from it, which gives (1010, 2000). The
        // outer penumbra point lies 20, the default radius, times the perpendicular (-10, -5)
        // further out: (-1200, 1900).
        const struct
        {
            const char * side;
            mt::vec2f light;
            unsigned int start;
            unsigned int end;
            // The end counted on without wrapping, so that it is not below start: from the left
            // the silhouette runs from 3 to 0, and last is 0 + 4 = 4.
            unsigned int last;
            // In order: the start vertex, its far point, the end vertex's far point, the end
            // vertex.
            mt::vec2f umbra[4];
            mt::vec2f penumbraStart;
            // The same point as umbra[2] in each case; only the start side is widened by the
            // penumbra radius.
            mt::vec2f penumbraEnd;
        } cases[] = {
            { "above", { 5, -10 }, 0, 1, 1, { { 0, 0 }, { -1000, 2000 }, { 1010, 2000 }, { 10, 0 } }, { -1200, 1900 }, { 1010, 2000 } },
            { "below", { 5, 20 }, 2, 3, 3, { { 10, 10 }, { 1010, -1990 }, { -1000, -1990 }, { 0, 10 } }, { 1210, -1890 }, { -1000, -1990 } },
            // The silhouette runs round the end of the vertex list.
            { "left", { -10, 5 }, 3, 0, 4, { { 0, 10 }, { 2000, 1010 }, { 2000, -1000 }, { 0, 0 } }, { 1900, 1210 }, { 2000, -1000 } },
            { "right", { 20, 5 }, 1, 2, 2, { { 10, 0 }, { -1990, -1000 }, { -1990, 1010 }, { 10, 10 } }, { -1890, -1200 }, { -1990, 1010 } },
        };
        ShadowCaster2D * caster = square( "Box" );
        for( const auto & c : cases )
        {
            SCOPED_TRACE( c.side );
            Light2D * lamp = light( c.side, c.light );
            // Neither node is activated: makeShadow works on the light and cache it is given, not
            // on the system's lists. It writes the silhouette it finds back into this cache.
            LightSystem::ShadowCasterCache cache = { 0, 0, caster };
            const LightSystem::Shadow shadow = lights->makeShadow( lamp, cache );
            ASSERT_TRUE( shadow.found );
            EXPECT_EQ( c.start, cache.start );
            EXPECT_EQ( c.end, cache.end );
            EXPECT_EQ( c.start, shadow.start );
            EXPECT_EQ( c.last, shadow.last );
            // Each silhouette here is a single edge, so one quad is expected. The ASSERT also
            // guards the umbra[0] below.
            ASSERT_EQ( 1u, shadow.umbra.size() );
            for( int i = 0; i != 4; ++i )
            {
                expectNear( c.umbra[i], shadow.umbra[0].v[i] );
            }
            expectNear( c.penumbraStart, shadow.penumbraStart );
            expectNear( c.penumbraEnd, shadow.penumbraEnd );

            // Found again from where the last search stopped.
            const LightSystem::Shadow again = lights->makeShadow( lamp, cache );
            // The cache now holds the silhouette instead of 0, 0, and a search begun there must
            // end at the same edge.
            EXPECT_EQ( c.start, again.start );
            EXPECT_EQ( c.last, again.last );
        }
    }

    TEST_F( LightSystemTest, ALightInsideTheCasterOrACasterWithoutVerticesGivesNoShadow )
    {
        ShadowCaster2D * caster = square( "Box" );
        Light2D * inside = light( "Inside", mt::vec2f( 5.f, 5.f ) );
        // Starts from 2 and 3 rather than zeros, so that the checks below can tell a cache left
        // alone from one that was reset.
        LightSystem::ShadowCasterCache cache = { 2, 3, caster };
        EXPECT_FALSE( lights->makeShadow( inside, cache ).found );
        EXPECT_EQ( 2u, cache.start );
        EXPECT_EQ( 3u, cache.end );

        ShadowCaster2D * empty = make<ShadowCaster2D>( "ShadowCaster2D", "Empty" );
        ASSERT_TRUE( empty->activate() );
        ASSERT_TRUE( inside->activate() );
        EXPECT_EQ( ( std::vector<ShadowCaster2D *>{ empty } ), listedCasters() );
        LightSystem::ShadowCasterCache none = { 0, 0, empty };
        EXPECT_FALSE( lights->makeShadow( inside, none ).found );
        // An active light now meets a listed caster without vertices; the update only has to get
        // through it.
        lights->update();
    }

    TEST_F( LightSystemTest, LightsAndCastersAreListedOnlyWhileActiveAndNeverOnceGone )
    {
        Light2D * first = light( "First", mt::vec2f( 5.f, -10.f ) );
        Light2D * second = light( "Second", mt::vec2f( 5.f, 20.f ) );
        ShadowCaster2D * box = square( "Box" );
        ShadowCaster2D * crate = square( "Crate" );
        EXPECT_TRUE( listedLights().empty() );
        EXPECT_TRUE( listedCasters().empty() );

        ASSERT_TRUE( first->activate() );
        ASSERT_TRUE( box->activate() );
        ASSERT_TRUE( second->activate() );
        ASSERT_TRUE( crate->activate() );
        // The activations above alternate between lights and casters, yet each list keeps its own
        // order of activation.
        EXPECT_EQ( ( std::vector<Light2D *>{ first, second } ), listedLights() );
        EXPECT_EQ( ( std::vector<ShadowCaster2D *>{ box, crate } ), listedCasters() );
        lights->update();

        // Activated, deactivated and activated again: listed once, last.
        first->deactivate();
        EXPECT_EQ( ( std::vector<Light2D *>{ second } ), listedLights() );
        ASSERT_TRUE( first->activate() );
        EXPECT_EQ( ( std::vector<Light2D *>{ second, first } ), listedLights() );

        // Destroyed while active: gone from the lists, and the shadows of
        // what is left are computed without it.
        second->destroy();
        // The node is gone, so it must leave the fixture's list too, or TearDown would destroy it
        // a second time.
        forget( second );
        box->destroy();
        forget( box );
        EXPECT_EQ( ( std::vector<Light2D *>{ first } ), listedLights() );
        EXPECT_EQ( ( std::vector<ShadowCaster2D *>{ crate } ), listedCasters() );
        lights->update();
        // Only the light at (5, -10) is left, above the crate, so the silhouette is edge 0 to 1.
        // The light from below would have given 2 to 3.
        EXPECT_EQ( 0u, lights->getShadowCasters()[0].start );
        EXPECT_EQ( 1u, lights->getShadowCasters()[0].end );

        // Deleted without being released, as a parent's deletion does.
        delete crate;
        forget( crate );
        EXPECT_TRUE( listedCasters().empty() );
    }

    TEST_F( LightSystemTest, TheFactoryPublishesOneSystemUntilItIsDestroyed )
    {
        Tovik::LightSystemFactory other;
        // A second create on the same factory must keep the existing system, so the pointer from
        // SetUp still matches.
        factory.createLightSystem();
        EXPECT_EQ( lights, Tovik::Holder<LightSystem>::get() );
        factory.destroyLightSystem();
        EXPECT_EQ( nullptr, Tovik::Holder<LightSystem>::get() );

        // Without a system a light still activates, and is listed nowhere.
        Light2D * lamp = light( "Lamp", mt::vec2f( 0.f, 0.f ) );
        EXPECT_TRUE( lamp->activate() );
        lamp->deactivate();

        other.createLightSystem();
        EXPECT_NE( nullptr, Tovik::Holder<LightSystem>::get() );
        EXPECT_TRUE( Tovik::Holder<LightSystem>::get()->getLights().empty() );
        other.destroyLightSystem();
        factory.createLightSystem();
        // The system from SetUp was destroyed above, so the old pointer is stale. The fixture's
        // own factory has made a new one, which TearDown destroys as usual.
        lights = Tovik::Holder<LightSystem>::get();
    }
}
