/*
 * Checks that MS3D model files are read, refused and turned into indexed vertex data as expected.
 * The files are built in memory by MS3DFile and changed field by field or byte by byte. They then
 * go one of two ways: straight into a reader, to look at the model and the read position, or into
 * the fixture's file store, to be compiled as a mesh resource when a reference is taken. The sizes
 * of the compiled mesh are kept in the fixture and are replaced by the next successful compile, so
 * a test has to look at them before compiling another mesh.
 */
#include "tests/resources/ImageResourceFixture.h"

#include "resources/MS3DReader.h"
#include "resources/ResourceMesh.h"
#include "resources/ResourceMeshMS3D.h"
#include "tests/support/MS3DFile.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using Tovik::MS3DModel;
using Tovik::MS3DReader;
using Tovik::ResourceMesh;
using Tovik::ResourceMeshMS3D;
using TovikTest::MS3DFile;

namespace
{
    class ResourceMeshMS3DTest
        : public TovikTest::ImageResourceFixture
    {
    protected:
        // A mesh resource on the file, not yet referenced.
        ResourceMeshMS3D * mesh( const std::string & _name, const std::string & _bytes )
        {
            // The store knows the file with the Data/ prefix, while the declaration below leaves
            // it out. The name serves for both resource and file, so each call in a test needs a
            // name of its own.
            m_files.addFile( "Data/Models/" + _name + ".ms3d", _bytes );
            return this->declare<ResourceMeshMS3D>( "ResourceMeshMS3D", _name
                , "<File Path=\"Models/" + _name + ".ms3d\"/><Mesh Name=\"Body\"/>" );
        }

        // Compiles through a reference; gives the reference back at once
        // when the compile took.
        bool compiles( ResourceMeshMS3D * _mesh )
        {
            // The lookup goes by name, and a null result means the compile failed. In that case
            // counts keeps the values of the last mesh that did compile.
            if( m_manager->getResource( _mesh->getName() ) == nullptr )
            {
                return false;
            }
            // Taken while the mesh is compiled, because a release empties its data. The reference
            // from getResource() is still held when this returns true, so a test that wants the
            // mesh emptied calls releaseResource() itself.
            counts = { _mesh->getVertexData().size(), _mesh->getIndexData().size() };
            return true;
        }

        // Number of vertices first, number of indices second, from the latest successful compile.
        std::pair<std::size_t, std::size_t> counts;
    };

    // A file with one of everything: two joints with keys, and every
    // optional section.
    MS3DFile s_fullFile()
    {
        // The cube has 8 vertices and 12 triangles; the sizes and indices used below and in the
        // tests rest on that.
        MS3DFile file = MS3DFile::cube( true );
        MS3DFile::Material material;
        material.transparency = 0.25f;
        file.materials.push_back( material );
        file.groups[0].material = 0;
        // A group of no triangles too.
        file.groups.push_back( MS3DFile::Group() );
        MS3DFile::Joint joint;
        // Key times are written in seconds here, while the model holds them in frames.
        joint.rotationKeys.push_back( { 2.f, { 0.f, 1.f, 0.f } } );
        joint.positionKeys.push_back( { 0.5f, { 1.f, 2.f, 3.f } } );
        // The same joint twice, so that a test can look at the second one and thereby check that
        // the reader stepped correctly over the keys of the first.
        file.joints = { joint, joint };
        file.comments.subVersion = 1;
        file.comments.groups = { { 0, "lid" } };
        file.comments.joints = { { 1, "" } };
        file.comments.hasModelComment = true;
        file.comments.model = "a box";
        file.vertexExtra.subVersion = 2;
        // One entry for each of the cube's 8 vertices.
        file.vertexExtra.entries.resize( 8 );
        // The extra word belongs to sub-version 2; under sub-version 1 this value does not reach
        // the model.
        file.vertexExtra.entries[3].extra = 77;
        file.jointExtra.subVersion = 1;
        file.modelExtra.subVersion = 1;
        file.modelExtra.jointSize = 0.5f;
        file.modelExtra.transparencyMode = 2;
        // The tests look at this value to see that the reader was still in step when it came to
        // the last section.
        file.modelExtra.alphaRef = 0.75f;
        return file;
    }

    // Reads the bytes directly, with no resource involved. The model is returned whether or not
    // the read succeeded, so a caller that cares passes _read.
    MS3DModel s_read( const std::string & _bytes, bool * _read = nullptr )
    {
        MS3DModel model;
        MS3DReader reader( _bytes.data(), _bytes.size() );
        const bool read = reader.read( model );
        if( _read != nullptr )
        {
            *_read = read;
        }
        return model;
    }

    TEST_F( ResourceMeshMS3DTest, AnyOtherIdentifierOrVersionFailsTheCompileAndClosesTheFile )
    {
        std::vector<std::string> refused;
        MS3DFile version3 = MS3DFile::cube( true );
        version3.version = 3;
        refused.push_back( version3.bytes() );
        for( std::size_t i = 0; i != 10; ++i )
        {
            std::string bytes = MS3DFile::cube( true ).bytes();
            // Flipping one bit always gives a different byte, and for a letter it changes only the
            // case. With one file for each of the first ten bytes, a comparison that ignores case
            // or stops early would let one through.
            bytes[i] = static_cast<char>( bytes[i] ^ 0x20 );
            refused.push_back( bytes );
        }
        int n = 0;
        for( const std::string & bytes : refused )
        {
            ResourceMeshMS3D * resource = mesh( "Refused" + std::to_string( n++ ), bytes );
            ASSERT_NE( resource, nullptr );
            // n has already moved on here, so the number printed on failure is one higher than the
            // one in the resource's name.
            EXPECT_FALSE( compiles( resource ) ) << n;
            EXPECT_FALSE( resource->isCompile() );
            EXPECT_TRUE( resource->getVertexData().empty() );
            // A refusal must close its stream as well; the check stands inside the loop so that
            // the first file left open is noticed.
            EXPECT_EQ( m_files.openStreamCount(), 0 );
        }
        // Nor does a missing file compile.
        ResourceMeshMS3D * missing = this->declare<ResourceMeshMS3D>( "ResourceMeshMS3D", "Missing", "<File Path=\"Models/none.ms3d\"/>" );
        EXPECT_FALSE( compiles( missing ) );
        // The attempt is recorded although there is no such file, and it shows the Data/ prefix
        // put before the declared path.
        EXPECT_EQ( m_files.openedNames().back(), "Data/Models/none.ms3d" );
    }

    TEST_F( ResourceMeshMS3DTest, CornersAreSharedOnlyWhenPositionNormalAndUvAreAllEqual )
    {
        ResourceMeshMS3D * faces = mesh( "Faces", MS3DFile::cube( true ).bytes() );
        ASSERT_TRUE( compiles( faces ) );
        // Four corners on each of 6 faces make 24 vertices, and 12 triangles of 3 corners make 36
        // indices.
        EXPECT_EQ( counts, std::make_pair( std::size_t( 24 ), std::size_t( 36 ) ) );
        EXPECT_EQ( faces->getMeshName(), "Body" );
        EXPECT_EQ( faces->getFileName(), "Models/Faces.ms3d" );

        ResourceMeshMS3D * shared = mesh( "Shared", MS3DFile::cube( false ).bytes() );
        ASSERT_TRUE( compiles( shared ) );
        // Here the faces that meet at a cube corner agree in everything, so 8 vertices are left.
        // The index count stays at 36, since sharing removes vertices and not triangles.
        EXPECT_EQ( counts, std::make_pair( std::size_t( 8 ), std::size_t( 36 ) ) );

        // Corners in order of first use: the first triangle's three are
        // vertices 0, 1 and 2, its corners as the file gives them.
        const std::vector<uint16_t> & indices = faces->getIndexData();
        // The second triangle finds corners 0 and 2 already there and adds only one new vertex,
        // number 3.
        EXPECT_EQ( ( std::vector<uint16_t>( indices.begin(), indices.begin() + 6 ) ), ( std::vector<uint16_t>{ 0, 1, 2, 0, 2, 3 } ) );
        const Tovik::_tVertex & first = faces->getVertexData()[1];
        EXPECT_EQ( first.pos[0], -1.f );
        EXPECT_EQ( first.pos[1], 1.f );
        EXPECT_EQ( first.n[2], -1.f );
        EXPECT_EQ( first.uv[0], 0.f );
        EXPECT_EQ( first.uv[1], 0.f );

        // Two corners that differ only in t are two vertices; -0 and +0
        // are one, and a NaN matches nothing, not even itself.
        MS3DFile file = MS3DFile::cube( false );
        file.triangles.resize( 2 );
        file.triangles[1] = file.triangles[0];
        file.triangles[1].t[0] += 0.5f;
        file.triangles[1].normals[1][0] = -file.triangles[0].normals[1][0];
        file.triangles[0].normals[1][0] = 0.f;
        file.triangles[1].normals[1][0] = -0.f;
        // The cube's group lists all 12 triangles. With only two left, the list has to be cut as
        // well, because an index past the triangles makes the reader refuse the file.
        file.groups[0].triangles = { 0, 1 };
        ResourceMeshMS3D * twoT = mesh( "TwoT", file.bytes() );
        ASSERT_TRUE( compiles( twoT ) );
        EXPECT_EQ( counts, std::make_pair( std::size_t( 4 ), std::size_t( 6 ) ) );
        // Corner 0 of the second triangle differs by 0.5 in t and becomes vertex 3. Its corner 1
        // has -0 where the first has +0, which compare equal, so 1 and 2 are used again. A
        // comparison of raw bytes would split them.
        EXPECT_EQ( twoT->getIndexData(), ( std::vector<uint16_t>{ 0, 1, 2, 3, 1, 2 } ) );

        // Copying the triangle again takes back the changes to t and to the normal, so the NaN set
        // next is all that can keep corners apart.
        file.triangles[1] = file.triangles[0];
        file.triangles[0].s[2] = file.triangles[1].s[2] = std::numeric_limits<float>::quiet_NaN();
        ResourceMeshMS3D * nan = mesh( "NaN", file.bytes() );
        ASSERT_TRUE( compiles( nan ) );
        // Corners 0 and 1 are shared as before. Corner 2 holds the NaN in both triangles, so the
        // second one cannot find the first and becomes vertex 3.
        EXPECT_EQ( nan->getIndexData(), ( std::vector<uint16_t>{ 0, 1, 2, 0, 1, 3 } ) );
    }

    TEST_F( ResourceMeshMS3DTest, TheModelKeepsEverySectionAsTheFileHasIt )
    {
        bool read = false;
        const MS3DModel model = s_read( s_fullFile().bytes(), &read );
        ASSERT_TRUE( read );
        EXPECT_EQ( model.vertices.size(), 8u );
        EXPECT_EQ( model.triangles.size(), 12u );
        ASSERT_EQ( model.groups.size(), 2u );
        // A group without triangles is kept, so group numbers stay those of the file.
        EXPECT_TRUE( model.groups[1].triangleIndices.empty() );
        EXPECT_EQ( model.groups[0].triangleIndices.size(), 12u );
        EXPECT_EQ( model.groups[0].materialIndex, 0 );
        // Every alpha is the transparency.
        ASSERT_EQ( model.materials.size(), 1u );
        EXPECT_EQ( model.materials[0].ambient[3], 0.25f );
        EXPECT_EQ( model.materials[0].diffuse[3], 0.25f );
        EXPECT_EQ( model.materials[0].specular[3], 0.25f );
        EXPECT_EQ( model.materials[0].emissive[3], 0.25f );
        EXPECT_EQ( model.materials[0].diffuse[0], 0.8f );
        // Key times in frames: 24 a second.
        ASSERT_EQ( model.joints.size(), 2u );
        // At 24 frames a second the key at 2 seconds lands on frame 48, and the one at 0.5 seconds
        // on frame 12.
        EXPECT_EQ( model.joints[1].rotationKeys[0].time, 48.f );
        EXPECT_EQ( model.joints[1].positionKeys[0].time, 12.f );
        EXPECT_EQ( model.joints[1].positionKeys[0].key[2], 3.f );
        EXPECT_EQ( model.vertices[3].extra, 77u );
        EXPECT_EQ( model.vertices[3].weights[0], 100 );
        EXPECT_EQ( model.jointSize, 0.5f );
        EXPECT_EQ( model.transparencyMode, 2 );
        EXPECT_EQ( model.alphaRef, 0.75f );

        // Through the resource the same, and a release empties it all.
        ResourceMeshMS3D * resource = mesh( "Full", s_fullFile().bytes() );
        ASSERT_TRUE( compiles( resource ) );
        EXPECT_EQ( resource->GetNumJoints(), 2 );
        EXPECT_EQ( resource->GetJoint( 0 )->rotationKeys[0].key[1], 1.f );
        EXPECT_EQ( resource->GetNumMaterials(), 1 );
        EXPECT_EQ( resource->GetTriangle( 11 )->groupIndex, 0 );
        // This is the reference that compiles() took. As the only one, its release undoes the
        // compile.
        m_manager->releaseResource( resource );
        EXPECT_FALSE( resource->isCompile() );
        EXPECT_EQ( resource->GetNumVertices(), 0 );
        EXPECT_TRUE( resource->getIndexData().empty() );
        // And the next reference reads the file again.
        const std::size_t opened = m_files.openedNames().size();
        ASSERT_TRUE( compiles( resource ) );
        // Exactly one more open: the file is read anew, and only once for the compile.
        EXPECT_EQ( m_files.openedNames().size(), opened + 1 );
        EXPECT_EQ( counts, std::make_pair( std::size_t( 24 ), std::size_t( 36 ) ) );
    }

    TEST_F( ResourceMeshMS3DTest, FrameRatesBelowOneAreOne )
    {
        struct Case
        {
            float fps;
            float stored;
            float keyTime;
        };
        // Each case has a key at 2 seconds, so the time is twice the rate in use. A rate of 0.5 is
        // raised to 1 before the keys are scaled, giving 2 and not 1; a rate of 0 would otherwise
        // put every key on frame 0. The last case is the limit itself.
        const Case cases[] = { { 0.5f, 1.f, 2.f }, { 30.f, 30.f, 60.f }, { 0.f, 1.f, 2.f }, { 1.f, 1.f, 2.f } };
        for( const Case & c : cases )
        {
            MS3DFile file = MS3DFile::cube( true );
            file.animationFps = c.fps;
            MS3DFile::Joint joint;
            joint.positionKeys.push_back( { 2.f, { 0.f, 0.f, 0.f } } );
            file.joints.push_back( joint );
            bool read = false;
            const MS3DModel model = s_read( file.bytes(), &read );
            ASSERT_TRUE( read ) << c.fps;
            EXPECT_EQ( model.animationFps, c.stored ) << c.fps;
            EXPECT_EQ( model.joints[0].positionKeys[0].time, c.keyTime ) << c.fps;
        }
    }

    TEST_F( ResourceMeshMS3DTest, OptionalSectionsFollowTheirSubVersions )
    {
        // Without any: the model-extra values keep theirs.
        bool read = false;
        MS3DModel model = s_read( MS3DFile::cube( true ).bytes(), &read );
        ASSERT_TRUE( read );
        EXPECT_EQ( model.jointSize, 0.f );
        EXPECT_EQ( model.transparencyMode, 0 );
        EXPECT_EQ( model.alphaRef, 0.f );

        // A comment section of sub-version 2 is its word alone: the next
        // word is the vertex extra's sub-version (1: no extra word).
        MS3DFile file = s_fullFile();
        file.comments.subVersion = 2;
        file.vertexExtra.subVersion = 1;
        file.vertexExtra.entries[2].weights[1] = 9;
        model = s_read( file.bytes(), &read );
        ASSERT_TRUE( read );
        EXPECT_EQ( model.vertices[2].weights[1], 9 );
        // The file's entry still has 77 here, but sub-version 1 does not carry the word, so the
        // model keeps 0.
        EXPECT_EQ( model.vertices[3].extra, 0u );
        // This comes from the end of the file, so it is right only if the comment and both extra
        // sections before it were stepped over by their exact lengths.
        EXPECT_EQ( model.alphaRef, 0.75f );

        // Unknown sub-versions read nothing more of their sections, and
        // whatever follows the last section is ignored.
        file.vertexExtra.subVersion = 3;
        file.jointExtra.subVersion = 7;
        file.modelExtra.subVersion = 2;
        std::string bytes = file.bytes() + std::string( 5, '\x01' );
        model = s_read( bytes, &read );
        ASSERT_TRUE( read );
        // The 9 set above is not read under the unknown sub-version, and the weight keeps its
        // starting value.
        EXPECT_EQ( model.vertices[2].weights[1], 0 );
        EXPECT_EQ( model.jointSize, 0.f );

        // A section that stops early is no longer whole: refused.
        file = s_fullFile();
        // With -1 the section is left out altogether, so the file ends with the joint extra, and
        // the cut of two bytes below falls into that section.
        file.modelExtra.subVersion = -1;
        bytes = file.bytes();
        s_read( bytes.substr( 0, bytes.size() - 2 ), &read );
        EXPECT_FALSE( read );
    }

    TEST_F( ResourceMeshMS3DTest, ShortAndCorruptFilesAreRefusedWithoutReadingPastTheirEnd )
    {
        // Every cut of a whole file: only those that end right between
        // sections after the joints are models.
        const std::string whole = s_fullFile().bytes();
        const MS3DFile noOptional = [] { MS3DFile f = s_fullFile(); f.comments.subVersion = -1; return f; }();
        const std::size_t jointsEnd = noOptional.bytes().size();
        int accepted = 0;
        // Runs from an empty file up to and including the whole one. At length 0 the vector's
        // data() may be null, so the reader has to go by the size alone.
        for( std::size_t length = 0; length <= whole.size(); ++length )
        {
            // Copied to a buffer of its own, so a read past the cut is caught.
            const std::vector<char> cut( whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>( length ) );
            MS3DModel model;
            MS3DReader reader( cut.data(), cut.size() );
            const bool read = reader.read( model );
            // Holds for refused cuts too: the position must not move past the end even when a read
            // fails.
            EXPECT_LE( reader.filePos(), length );
            if( read == true )
            {
                ++accepted;
                EXPECT_GE( length, jointsEnd );
            }
            else
            {
                // A refused read leaves no half-filled model, however many sections had been read
                // before the cut.
                EXPECT_TRUE( model.vertices.empty() && model.joints.empty() ) << length;
            }
        }
        // The joints' end, the comments' end, the vertex extra's, the joint
        // extra's and the whole file.
        EXPECT_EQ( accepted, 5 );

        struct Case
        {
            const char * what;
            MS3DFile file;
        };
        std::vector<Case> cases;
        MS3DFile badVertex = MS3DFile::cube( true );
        // The cube's vertices are 0 to 7, so 8 is the first index out of range.
        badVertex.triangles[5].vertices[2] = 8;
        cases.push_back( { "vertex index", badVertex } );
        MS3DFile badTriangle = MS3DFile::cube( true );
        // Likewise the first index past triangles 0 to 11.
        badTriangle.groups[0].triangles.push_back( 12 );
        cases.push_back( { "triangle index", badTriangle } );
        MS3DFile longComment = s_fullFile();
        longComment.comments.model = "x";
        cases.push_back( { "comment length", longComment } );
        for( Case & c : cases )
        {
            std::string bytes = c.file.bytes();
            if( std::string( c.what ) == "comment length" )
            {
                // The model comment claims more bytes than the file holds.
                const std::size_t at = bytes.find( "x" ) - 4;
                // The four bytes before the text are its length. Setting the outer two to 0x7F
                // makes it 0x7F00007F, far more than the file holds yet still positive as a signed
                // number, so a test for negative lengths alone would miss it.
                bytes[at] = '\x7f';
                bytes[at + 3] = '\x7f';
            }
            // Starts as the wrong answer, so that false can only come from the reader.
            bool read = true;
            s_read( bytes, &read );
            EXPECT_FALSE( read ) << c.what;
            // The first two letters of the case's label keep the resource names apart: Badve,
            // Badtr and Badco.
            ResourceMeshMS3D * resource = mesh( std::string( "Bad" ) + c.what[0] + c.what[1], bytes );
            EXPECT_FALSE( compiles( resource ) ) << c.what;
        }
    }

    TEST_F( ResourceMeshMS3DTest, MoreDistinctCornersThanSixteenBitIndicesReachAreRefused )
    {
        // One triangle a 3 new corners: 21846 triangles make 65538 corners.
        auto file = []( int _triangles ) {
            MS3DFile f;
            // A single vertex serves all the corners; only s tells them apart.
            f.vertices.resize( 1 );
            for( int i = 0; i != _triangles; ++i )
            {
                MS3DFile::Triangle triangle;
                for( int k = 0; k != 3; ++k )
                {
                    // Counts up by one from corner to corner, so no two are equal. A float holds
                    // whole numbers of this size exactly.
                    triangle.s[k] = static_cast<float>( i * 3 + k );
                }
                f.triangles.push_back( triangle );
            }
            return f.bytes();
        };
        ResourceMeshMS3D * fits = mesh( "Fits", file( 21845 ) );
        ASSERT_TRUE( compiles( fits ) );
        EXPECT_EQ( counts.first, 65535u );
        // 21845 * 3 = 65535 corners, numbered 0 to 65534, still fit into uint16_t.
        EXPECT_EQ( fits->getIndexData().back(), 65534 );

        ResourceMeshMS3D * wraps = mesh( "Wraps", file( 21846 ) );
        // One more triangle makes 65538 corners. Cut to 16 bits, index 65536 would become 0 and
        // point to the wrong vertex, so the mesh is refused instead.
        EXPECT_FALSE( compiles( wraps ) );
        EXPECT_TRUE( wraps->getVertexData().empty() );
        // The file itself is well formed, but the refusal also drops the model that was read from
        // it.
        EXPECT_EQ( wraps->GetNumTriangles(), 0 );
    }

    TEST_F( ResourceMeshMS3DTest, EachReaderKeepsItsOwnPlace )
    {
        const std::string small = MS3DFile::cube( true ).bytes();
        const std::string large = s_fullFile().bytes();
        // Both readers exist before either one reads, so a position shared between them would
        // show. They are given pointers into the strings, which stay alive for the whole test.
        MS3DReader first( small.data(), small.size() );
        MS3DReader second( large.data(), large.size() );
        MS3DModel model;
        ASSERT_TRUE( first.read( model ) );
        ASSERT_TRUE( second.read( model ) );
        // Checked only after the second reader has run, which must not have moved the first.
        EXPECT_EQ( first.filePos(), small.size() );
        EXPECT_EQ( second.filePos(), large.size() );

        // A failed compile leaves nothing behind for the next one.
        ResourceMeshMS3D * bad = mesh( "Short", large.substr( 0, 100 ) );
        ResourceMeshMS3D * good = mesh( "Good", small );
        // The bad file compiles first and the good one right after it, so remains of the broken
        // read would change the counts below.
        EXPECT_FALSE( compiles( bad ) );
        ASSERT_TRUE( compiles( good ) );
        EXPECT_EQ( counts, std::make_pair( std::size_t( 24 ), std::size_t( 36 ) ) );
    }

    TEST_F( ResourceMeshMS3DTest, APlainMeshResourceCompilesEmpty )
    {
        ResourceMesh * plain = this->declare<ResourceMesh>( "ResourceMesh", "Plain", "<File Path=\"x\"/><Mesh Name=\"y\"/>" );
        ASSERT_NE( plain, nullptr );
        // No file was added for this path, yet the compile succeeds.
        ASSERT_EQ( m_manager->getResource( "Plain" ), plain );
        EXPECT_TRUE( plain->isCompile() );
        EXPECT_TRUE( plain->getVertexData().empty() );
        EXPECT_TRUE( plain->getIndexData().empty() );
        EXPECT_EQ( plain->getFileName(), "x" );
        EXPECT_EQ( plain->getMeshName(), "y" );
        // Only has to be callable on a mesh without data; nothing is expected of it afterwards.
        plain->addTiming( 10.f );
        // Nothing is read for it.
        const std::vector<std::string> & opened = m_files.openedNames();
        EXPECT_EQ( std::find( opened.begin(), opened.end(), "Data/x" ), opened.end() );
    }
}
