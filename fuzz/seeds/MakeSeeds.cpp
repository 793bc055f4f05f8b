// Writes the generated seeds: every sample image and sound into the folder
// of the decoder its extension picks (png, jpeg, oxb, ogg), the sample
// videos into theora and MilkShape 3D models into ms3d, under the folder
// named on the command line.

#include "fuzz/support/SampleFiles.h"
#include "tests/support/MS3DFile.h"

#include <cstdio>
#include <string>
#include <vector>
#include <sys/stat.h>

namespace
{
    std::string s_folderFor( const std::string & _name )
    {
        const std::string extension = _name.substr( _name.rfind( '.' ) + 1 );
        if( extension == "jpg" )
        {
            return "jpeg";
        }
        return extension == "ogv" ? "ogg" : extension;
    }

    bool s_write( const std::string & _path, const std::string & _bytes )
    {
        std::FILE * file = std::fopen( _path.c_str(), "wb" );
        if( file == nullptr )
        {
            return false;
        }
        const bool written = std::fwrite( _bytes.data(), 1, _bytes.size(), file ) == _bytes.size();
        return std::fclose( file ) == 0 && written;
    }
}

int main( int _argc, char ** _argv )
{
    if( _argc != 2 )
    {
        std::fprintf( stderr, "usage: %s <seed folder>\n", _argv[0] );
        return 2;
    }

    const std::string root = _argv[1];
    mkdir( root.c_str(), 0755 );

    std::vector<TovikFuzz::SampleFile> samples = TovikFuzz::sampleImages();
    samples.insert( samples.end(), TovikFuzz::sampleSounds().begin(), TovikFuzz::sampleSounds().end() );

    for( const TovikFuzz::SampleFile & video : TovikFuzz::sampleVideos() )
    {
        TovikFuzz::SampleFile sample = video;
        sample.name = "theora/" + video.name;
        samples.push_back( sample );
    }

    for( const TovikFuzz::SampleFile & sample : samples )
    {
        if( sample.bytes.empty() == true )
        {
            std::fprintf( stderr, "no bytes made for %s\n", sample.name.c_str() );
            return 1;
        }
        const std::string::size_type slash = sample.name.find( '/' );
        const std::string folder = root + "/" + ( slash == std::string::npos ? s_folderFor( sample.name ) : sample.name.substr( 0, slash ) );
        mkdir( folder.c_str(), 0755 );
        const std::string name = slash == std::string::npos ? sample.name : sample.name.substr( slash + 1 );
        if( s_write( folder + "/" + name, sample.bytes ) == false )
        {
            std::fprintf( stderr, "cannot write %s/%s\n", folder.c_str(), name.c_str() );
            return 1;
        }
    }

    // MilkShape 3D models written by the fixtures' generator: a cube of
    // shared corners, and one of face corners with every optional section.
    TovikTest::MS3DFile full = TovikTest::MS3DFile::cube( true );
    full.materials.resize( 1 );
    full.joints.resize( 1 );
    full.joints[0].rotationKeys.resize( 2 );
    full.comments.subVersion = 1;
    full.comments.groups.push_back( { 0, "lid" } );
    full.vertexExtra.subVersion = 2;
    full.jointExtra.subVersion = 1;
    full.modelExtra.subVersion = 1;
    const std::string ms3d = root + "/ms3d";
    mkdir( ms3d.c_str(), 0755 );
    if( s_write( ms3d + "/shared.ms3d", TovikTest::MS3DFile::cube( false ).bytes() ) == false
        || s_write( ms3d + "/full.ms3d", full.bytes() ) == false )
    {
        std::fprintf( stderr, "cannot write the ms3d seeds\n" );
        return 1;
    }
    return 0;
}
