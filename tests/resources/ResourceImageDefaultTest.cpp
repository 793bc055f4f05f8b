/*
 * Checks image resources described by File elements: numbered series, sizes, placement, filter,
 * images made by the engine, and files shared between resources. Declaring a resource only reads
 * its descriptions, so tests of the parsing stop there and need no image files. Taking it with
 * getResource compiles it: images are loaded or created and a reference is added. The last release
 * gives the images back but keeps the descriptions, so the same object can be compiled again. A
 * compile that fails halfway must also give back what it had already loaded.
 */
#include "tests/resources/ImageResourceFixture.h"

#include "resources/ResourceImageDefault.h"

#include <string>
#include <vector>

using Tovik::ResourceImageDefault;

namespace
{
    class ResourceImageDefaultTest
        : public TovikTest::ImageResourceFixture
    {
    protected:
        // Leaves the resource registered but not compiled and without a reference. The result is
        // therefore not null even when the files it names do not exist.
        ResourceImageDefault * declareDefault( const std::string & _name, const std::string & _content )
        {
            return this->declare<ResourceImageDefault>( "ResourceImageDefault", _name, _content );
        }
    };

    TEST_F( ResourceImageDefaultTest, FileElementsAndSeriesGiveTheDescriptions )
    {
        // A case has the attributes of one File element, the file names that must come of it, and
        // whether its pattern is refused.
        struct Case
        {
            const char * file;
            std::vector<std::string> names;
            // Tells a refused pattern, which writes a warning, from a series that is merely empty
            // and writes nothing.
            bool refused;
        };

        // A series needs From and To both at 0 or above; with -1 in either, the path is kept as it
        // stands, "w%d" included. A step of 0, or one that leads away from To, gives no names: 1
        // to 3 by -1 is empty, while 5 to 1 by -2 gives 5, 3, 1. Flags, width and precision work
        // as in printf: 255 in "%-12.10x" is ten digits, "00000000ff", followed by two spaces to
        // fill twelve places.
        const Case cases[] = {
            { "Path=\"a.png\"", { "a.png" }, false },
            { "Path=\"walk%02d.png\" From=\"1\" To=\"3\"", { "walk01.png", "walk02.png", "walk03.png" }, false },
            { "Path=\"w%d\" From=\"5\" To=\"1\" Step=\"-2\"", { "w5", "w3", "w1" }, false },
            { "Path=\"w%d\" From=\"1\" To=\"3\" Step=\"-1\"", {}, false },
            { "Path=\"w%d\" From=\"1\" To=\"3\" Step=\"0\"", {}, false },
            { "Path=\"w%d\" From=\"0\" To=\"-1\"", { "w%d" }, false },
            { "Path=\"w%d\" From=\"-1\" To=\"3\"", { "w%d" }, false },
            { "Path=\"same.png\" From=\"1\" To=\"2\"", { "same.png", "same.png" }, false },
            { "Path=\"%%%03d\" From=\"7\" To=\"7\"", { "%007" }, false },
            { "Path=\"f%-12.10x|\" From=\"255\" To=\"255\"", { "f00000000ff  |" }, false },
            // Names far longer than twice the pattern, up to the top of the
            // int range without wrapping round.
            { "Path=\"%d\" From=\"2147483640\" To=\"2147483647\" Step=\"7\"", { "2147483640", "2147483647" }, false },
            // Patterns that would read arguments that are not there.
            { "Path=\"%s.png\" From=\"1\" To=\"2\"", {}, true },
            { "Path=\"%d_%d.png\" From=\"1\" To=\"2\"", {}, true },
            { "Path=\"%ld.png\" From=\"1\" To=\"2\"", {}, true },
            { "Path=\"%*d.png\" From=\"1\" To=\"2\"", {}, true },
            { "Path=\"%n\" From=\"1\" To=\"2\"", {}, true },
            { "Path=\"abc%\" From=\"1\" To=\"2\"", {}, true },
        };

        int index = 0;
        for( const Case & c : cases )
        {
            // The name is new for each case, and it is also part of the expected warning.
            const std::string name = "S" + std::to_string( index++ );
            m_log.clear();

            ResourceImageDefault * image = this->declareDefault( name, std::string( "<File " ) + c.file + "/>" );
            ASSERT_NE( image, nullptr );

            EXPECT_EQ( filenames( *image ), c.names ) << c.file;

            std::vector<std::string> lines;
            if( c.refused )
            {
                // Skips the six characters of Path=" and then cuts at the closing quote, which
                // leaves the bare pattern, such as "%s.png", as the warning quotes it.
                std::string pattern = c.file + 6;
                pattern = pattern.substr( 0, pattern.find( '"' ) );
                lines.push_back( "Warning: resource \"" + name + "\" has an invalid file series pattern \"" + pattern + "\"" );
            }
            // For a case that is not refused the expected list is empty, so any line at all fails
            // it.
            EXPECT_EQ( this->logLines(), lines ) << c.file;
        }
    }

    TEST_F( ResourceImageDefaultTest, SeriesPastTheFrameOrNameCapAreRefusedWithALogLine )
    {
        struct Case
        {
            const char * file;
            // The number of frames the series adds, not counting the plain file declared in front
            // of it.
            size_t frames;
            const char * line;
        };

        // Both caps are tested at their edge. 1 to 4096 is just allowed and 1 to 4097 is not; 9000
        // to 0 by -2 would be 4501 frames. Large numbers alone are no reason to refuse: 0 to
        // 2000000000 by 1000000 is only 2001 frames. "%04096d" makes a name of exactly 4096
        // characters, and the x in front makes it 4097. The last pattern has a precision too large
        // for an int and must still be refused.
        const Case cases[] = {
            { "Path=\"w%d\" From=\"1\" To=\"4096\"", 4096, nullptr },
            { "Path=\"w%d\" From=\"1\" To=\"4097\"", 0, "file series from 1 to 4097 step 1 has more than 4096 frames" },
            { "Path=\"w%d\" From=\"9000\" To=\"0\" Step=\"-2\"", 0, "file series from 9000 to 0 step -2 has more than 4096 frames" },
            { "Path=\"w%d\" From=\"0\" To=\"2000000000\" Step=\"1000000\"", 2001, nullptr },
            { "Path=\"%04096d\" From=\"1\" To=\"1\"", 1, nullptr },
            { "Path=\"x%04096d\" From=\"1\" To=\"1\"", 0, "file series pattern \"x%04096d\" makes names longer than 4096 characters" },
            { "Path=\"%0200000000d\" From=\"1\" To=\"1\"", 0, "file series pattern \"%0200000000d\" makes names longer than 4096 characters" },
            { "Path=\"%.99999999999999999999d\" From=\"1\" To=\"1\"", 0, "file series pattern \"%.99999999999999999999d\" makes names longer than 4096 characters" },
        };

        int index = 0;
        for( const Case & c : cases )
        {
            const std::string name = "Cap" + std::to_string( index++ );
            m_log.clear();

            // The plain a.png comes first, so a refused series can be seen to leave the files
            // before it alone.
            ResourceImageDefault * image = this->declareDefault( name, std::string( "<File Path=\"a.png\"/><File " ) + c.file + "/>" );
            ASSERT_NE( image, nullptr ) << c.file;

            // A refused series adds nothing; the resource keeps its other files.
            EXPECT_EQ( image->getFilenameCount(), 1u + c.frames ) << c.file;
            std::vector<std::string> lines;
            if( c.line != nullptr )
            {
                lines.push_back( "Warning: resource \"" + name + "\" " + c.line );
            }
            EXPECT_EQ( this->logLines(), lines ) << c.file;
        }
    }

    TEST_F( ResourceImageDefaultTest, SizesComeFromTheImageOrFromTheDescription )
    {
        this->addPng( "Data/img/a.png", 100, 50 );

        struct Case
        {
            const char * attributes;
            mt::vec2f maxSize;
            mt::vec2f size;
        };

        // MaxSize decides where both sizes come from. When it is absent or has a component of -1,
        // both are the image's own 100 x 50 and a given Size is ignored, as with "-1;50" and
        // "7;7". When it is complete, both come from the description, and a Size that is not given
        // stays at -1.
        const Case cases[] = {
            { "", { 100, 50 }, { 100, 50 } },
            { "MaxSize=\"100;100\"", { 100, 100 }, { -1, -1 } },
            { "MaxSize=\"-1;50\" Size=\"7;7\"", { 100, 50 }, { 100, 50 } },
            { "MaxSize=\"200;120\" Size=\"64;32\"", { 200, 120 }, { 64, 32 } },
            { "MaxSize=\"200;x\" Size=\"64;32\"", { 100, 50 }, { 100, 50 } }, // the bad y stays -1
        };

        int index = 0;
        for( const Case & c : cases )
        {
            const std::string name = "M" + std::to_string( index++ );
            this->declareDefault( name, std::string( "<File Path=\"img/a.png\" " ) + c.attributes + "/>" );

            // Only this call compiles the resource; the sizes of the image are not known before
            // it.
            ResourceImageDefault * image = m_manager->getResourceT<ResourceImageDefault>( name );
            ASSERT_NE( image, nullptr ) << c.attributes;
            ASSERT_EQ( image->getCount(), 1u );

            EXPECT_EQ( image->getMaxSize( 0 ).x, c.maxSize.x ) << c.attributes;
            EXPECT_EQ( image->getMaxSize( 0 ).y, c.maxSize.y ) << c.attributes;
            EXPECT_EQ( image->getSize( 0 ).x, c.size.x ) << c.attributes;
            EXPECT_EQ( image->getSize( 0 ).y, c.size.y ) << c.attributes;
        }

        // Every resource holds the one image decoded once.
        EXPECT_EQ( m_render.count( "loadImage" ), 1u );
        // None of the five resources is released in the test, so each still has its own hold on
        // the image.
        EXPECT_EQ( this->holds( "Data/img/a.png" ), 5 );
    }

    TEST_F( ResourceImageDefaultTest, FramesTakeThePlacementAndTheFileNameKeepsNoCategory )
    {
        this->addPng( "Data/img/a.png", 8, 4 );
        this->addPng( "Data/img/b.png", 2, 2 );

        // The first file sets every placement attribute and the second only a short UV, so the
        // second frame shows the defaults.
        ResourceImageDefault * image = this->declareDefault( "Pair"
            , "<Filter Value=\"0\"/>"
              "<File Path=\"img/a.png\" UV=\"0.25;0.5;0.75;1\" Offset=\"3;4\" Alpha=\"0\"/>"
              "<File Path=\"img/b.png\" UV=\"0.5\"/>" );
        ASSERT_NE( image, nullptr );
        // The filter can be read before the compile, because it comes from the description and not
        // from an image.
        EXPECT_EQ( image->getFilter(), 0u );

        ASSERT_EQ( m_manager->getResource( "Pair" ), image );
        ASSERT_EQ( image->getCount(), 2u );

        EXPECT_EQ( filenames( *image ), ( std::vector<std::string>{ "img/a.png", "img/b.png" } ) );
        // The descriptions keep the paths as the pack writes them, while the render system knows
        // the images by category plus path.
        EXPECT_EQ( image->getImage( 0 ), this->image( "Data/img/a.png" ) );
        EXPECT_EQ( image->getImage( 1 ), this->image( "Data/img/b.png" ) );

        EXPECT_EQ( image->getUV( 0 ).x, 0.25f );
        EXPECT_EQ( image->getUV( 0 ).w, 1.f );
        EXPECT_EQ( image->getOffset( 0 ).y, 4.f );
        EXPECT_FALSE( image->isAlpha( 0 ) );

        // A UV cut short keeps the defaults after the first bad component.
        EXPECT_EQ( image->getUV( 1 ).x, 0.5f );
        EXPECT_EQ( image->getUV( 1 ).z, 1.f );
        // The second file has no Alpha attribute, and alpha is on unless it is switched off.
        EXPECT_TRUE( image->isAlpha( 1 ) );
    }

    TEST_F( ResourceImageDefaultTest, FilterIsReadOnlyFromAFilterValueNumber )
    {
        struct Case
        {
            const char * content;
            unsigned int filter;
        };

        // The filter is 1 by default and changes only when element, attribute and number are all
        // right. "Filters" and "Other" are near misses that must not match, and "abc" must not be
        // read as 0.
        const Case cases[] = {
            { "", 1 },
            { "<Filter Value=\"0\"/>", 0 },
            { "<Filter Value=\"abc\"/>", 1 },
            { "<Filters Value=\"0\"/>", 1 },
            { "<Filter Other=\"0\"/>", 1 },
        };

        int index = 0;
        for( const Case & c : cases )
        {
            ResourceImageDefault * image = this->declareDefault( "F" + std::to_string( index++ ), c.content );
            ASSERT_NE( image, nullptr );
            EXPECT_EQ( image->getFilter(), c.filter ) << c.content;
        }
    }

    TEST_F( ResourceImageDefaultTest, CreatedImagesAreNamedAfterTheResource )
    {
        // The paths CreateImage and CreateTarget stand for images to be made, not files, so no PNG
        // is needed here.
        ResourceImageDefault * blank = this->declareDefault( "Blank"
            , "<File Path=\"CreateImage\" Size=\"3;2\" MaxSize=\"-1;-1\"/>"
              "<File Path=\"CreateTarget\" Size=\"64;32\"/>"
              "<File Path=\"CreateImage\" Size=\"1;1\" MaxSize=\"10;10\"/>" );
        ASSERT_NE( blank, nullptr );

        ASSERT_EQ( m_manager->getResource( "Blank" ), blank );
        ASSERT_EQ( blank->getCount(), 3u );

        // Plain images are numbered among themselves, starting at 0. The render target takes the
        // resource's bare name and uses up no number, so the frames 0, 1 and 2 are called Blank0,
        // Blank and Blank1.
        TovikTest::RecordingImage * first = this->image( "Blank0" );
        TovikTest::RecordingImage * target = this->image( "Blank" );
        TovikTest::RecordingImage * second = this->image( "Blank1" );
        ASSERT_TRUE( first != nullptr && target != nullptr && second != nullptr );

        EXPECT_EQ( first->format(), Tovik::PF_A8R8G8B8 );
        EXPECT_EQ( first->width(), 3u );
        EXPECT_EQ( first->height(), 2u );
        // Three pixels of 4 bytes in 2 rows are 24 bytes, all 255: a new image starts out white
        // and opaque.
        EXPECT_EQ( first->pixels(), std::vector<unsigned char>( 3 * 4 * 2, 255 ) );
        // Filling the pixels needs a lock, which must be gone once the image is handed out.
        EXPECT_FALSE( first->isLocked() );
        EXPECT_TRUE( target->isRenderTarget() );
        EXPECT_EQ( target->width(), 64u );

        EXPECT_EQ( blank->getImage( 1 ), target );
        // A MaxSize of "-1;-1" falls back to the size the image was made with, 3 x 2. The third
        // frame has a MaxSize of its own and keeps 10 next to its size of 1.
        EXPECT_EQ( blank->getMaxSize( 0 ).x, 3.f );
        EXPECT_EQ( blank->getMaxSize( 1 ).y, 32.f );
        EXPECT_EQ( blank->getMaxSize( 2 ).x, 10.f );
        EXPECT_EQ( blank->getSize( 2 ).x, 1.f );

        // The last reference gives every image back; a new one makes them again.
        m_manager->releaseResource( blank );
        EXPECT_EQ( m_render.imageCount(), 0u );
        // The descriptions outlive the images, and the next compile is made from them.
        EXPECT_EQ( blank->getFilenameCount(), 3u );

        ASSERT_EQ( m_manager->getResource( "Blank" ), blank );
        EXPECT_EQ( m_render.imageCount(), 3u );
    }

    TEST_F( ResourceImageDefaultTest, ImagesAddedByCodeHaveTheirOwnSize )
    {
        this->addPng( "Data/ui/frame.png", 5, 7 );

        ResourceFactoryParam params;
        params.name = "WhitePixel";
        ResourceImageDefault * white = new ResourceImageDefault( params );
        white->addImagePath( "CreateImage" );
        // The reference is taken on the object itself, before the manager knows it. The frame
        // further down goes the other way: it is registered first and compiled when the manager
        // hands it out.
        ASSERT_EQ( white->incrementReference(), 1u );
        ASSERT_TRUE( m_manager->registerResource( white ) );

        EXPECT_EQ( white->getImage( 0 ), this->image( "WhitePixel0" ) );
        // Without a size the created image is a single pixel, and its 4 bytes are all 255.
        EXPECT_EQ( this->image( "WhitePixel0" )->pixels(), std::vector<unsigned char>( 4, 255 ) );
        EXPECT_EQ( white->getMaxSize( 0 ).x, 1.f );

        // An image registered by its path: category + path names it.
        params.name = "Data/ui/frame.png";
        // With this category, "ui/frame.png" leads to "Data/ui/frame.png", which is both the file
        // to load and the name of the resource.
        params.category = "Data/";
        ResourceImageDefault * frame = new ResourceImageDefault( params );
        frame->addImagePath( "ui/frame.png" );
        ASSERT_TRUE( m_manager->registerResource( frame ) );

        ResourceImageDefault * taken = m_manager->getResourceT<ResourceImageDefault>( "Data/ui/frame.png" );
        ASSERT_EQ( taken, frame );
        EXPECT_EQ( taken->getSize( 0 ).x, 5.f );
        EXPECT_EQ( taken->getMaxSize( 0 ).y, 7.f );

        // Declared without any file, so there is nothing to compile until a frame is added by
        // code.
        ResourceImageDefault * video = this->declareDefault( "VideoTexture", "" );
        ASSERT_NE( video, nullptr );
        // Adds a frame of 4 x 2 to the empty resource. It must come before getResource, since a
        // resource without descriptions fails to compile.
        video->createImageFrame_( "CreateImage", mt::vec2f( 4.f, 2.f ) );
        ASSERT_EQ( m_manager->getResource( "VideoTexture" ), video );
        EXPECT_EQ( this->image( "VideoTexture0" )->width(), 4u );
        EXPECT_EQ( video->getMaxSize( 0 ).y, 2.f );
    }

    TEST_F( ResourceImageDefaultTest, AFailedCompileGivesBackWhatItMadeAndIsRetried )
    {
        this->addPng( "Data/a.png", 4, 4 );

        // The good file stands first, so its image is already loaded when the second one fails.
        ResourceImageDefault * image = this->declareDefault( "Half", "<File Path=\"a.png\"/><File Path=\"missing.png\"/>" );
        ASSERT_NE( image, nullptr );
        m_log.clear();

        EXPECT_EQ( m_manager->getResource( "Half" ), nullptr );
        EXPECT_EQ( this->logLines(), ( std::vector<std::string>{
            "Warning: Image decoder for file \"Data/missing.png\" was not found",
            "Warning: resource \"Half\" can't load image file \"Data/missing.png\"" } ) );
        // The failure undoes the first frame as well: the resource has no frames left and the
        // render system has freed Data/a.png.
        EXPECT_EQ( image->getCount(), 0u );
        EXPECT_EQ( this->image( "Data/a.png" ), nullptr );
        EXPECT_EQ( m_render.freedImages(), ( std::vector<std::string>{ "Data/a.png" } ) );

        this->addPng( "Data/missing.png", 2, 2 );
        // The failure is not remembered. Once the file is there, the same object compiles with
        // both frames.
        ASSERT_EQ( m_manager->getResource( "Half" ), image );
        EXPECT_EQ( image->getCount(), 2u );

        // No description at all fails silently.
        ResourceImageDefault * empty = this->declareDefault( "Empty", "<Filter Value=\"1\"/>" );
        ASSERT_NE( empty, nullptr );
        m_log.clear();
        // Here the null result is the only sign of the failure, unlike the missing file above,
        // which wrote two lines.
        EXPECT_EQ( m_manager->getResource( "Empty" ), nullptr );
        EXPECT_TRUE( this->logLines().empty() );
    }

    TEST_F( ResourceImageDefaultTest, TwoResourcesOfOneFileShareTheImage )
    {
        this->addPng( "Data/a.png", 4, 4 );

        // The results are not needed here; both resources are fetched by name below, which is what
        // compiles them.
        this->declareDefault( "One", "<File Path=\"a.png\"/>" );
        this->declareDefault( "Two", "<File Path=\"a.png\"/>" );

        ResourceImageDefault * one = m_manager->getResourceT<ResourceImageDefault>( "One" );
        ResourceImageDefault * two = m_manager->getResourceT<ResourceImageDefault>( "Two" );
        ASSERT_TRUE( one != nullptr && two != nullptr );
        EXPECT_EQ( one->getImage( 0 ), two->getImage( 0 ) );
        EXPECT_EQ( this->holds( "Data/a.png" ), 2 );

        // Takes away only the hold of this resource. The image and the pointer that the other one
        // has to it stay valid until the second release brings the holds to 0.
        m_manager->releaseResource( one );
        EXPECT_EQ( this->holds( "Data/a.png" ), 1 );
        EXPECT_EQ( two->getImage( 0 ), this->image( "Data/a.png" ) );

        m_manager->releaseResource( two );
        EXPECT_EQ( this->image( "Data/a.png" ), nullptr );
    }
}
