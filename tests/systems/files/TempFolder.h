/*
 * Helpers that give a test its own piece of the process's surroundings and put things back when
 * they go out of scope: a temporary folder, the working folder and an environment variable. The
 * last two are shared by the whole process, so tests using them must not run in parallel threads.
 * Objects that build on one another have to be destroyed in reverse order, which plain scopes do
 * by themselves.
 */
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include <unistd.h>

namespace TovikTest
{
    // A fresh folder under the system's temporary folder, removed with
    // everything in it when the object goes. Tests write real files only
    // here.
    class TempFolder
    {
    public:
        TempFolder()
        {
            std::string pattern = ( std::filesystem::temp_directory_path() / "tovik-XXXXXX" ).string();
            // mkdtemp writes the chosen name over the six X characters, so it needs a writable
            // string. On failure m_path stays empty, and tests must check for that first: path(
            // "a" ) would then be "/a".
            if( ::mkdtemp( &pattern[0] ) != nullptr )
            {
                m_path = pattern;
            }
        }

        ~TempFolder()
        {
            if( m_path.empty() == false )
            {
                std::error_code ec;
                // The error code form does not throw, as a destructor must not. Links inside the
                // folder are removed without touching their targets.
                std::filesystem::remove_all( m_path, ec );
            }
        }

        // A copy would delete the same folder a second time, perhaps while the other object is
        // still in use.
        TempFolder( const TempFolder & ) = delete;
        TempFolder & operator = ( const TempFolder & ) = delete;

        const std::string & path() const
        {
            return m_path;
        }

        std::string path( const std::string & _relative ) const
        {
            return m_path + "/" + _relative;
        }

        // Writes a file below the folder, making the folders on the way.
        void write( const std::string & _relative, const std::string & _bytes ) const
        {
            std::filesystem::path file = path( _relative );
            std::filesystem::create_directories( file.parent_path() );
            // The stream closes at the end of the method, so the bytes are in the file when the
            // caller goes on.
            std::ofstream out( file, std::ios::binary | std::ios::trunc );
            out << _bytes;
        }

        void makeFolder( const std::string & _relative ) const
        {
            std::filesystem::create_directories( path( _relative ) );
        }

        // The file's bytes, empty when it cannot be read.
        std::string read( const std::string & _relative ) const
        {
            return readFile( path( _relative ) );
        }

        static std::string readFile( const std::string & _path )
        {
            std::ifstream in( _path, std::ios::binary );
            // A missing file and an empty one both give an empty string; exists tells them apart.
            return std::string( std::istreambuf_iterator<char>( in ), std::istreambuf_iterator<char>() );
        }

        bool exists( const std::string & _relative ) const
        {
            std::error_code ec;
            // symlink_status does not follow links, so a link whose target is gone still counts as
            // existing.
            return std::filesystem::exists( std::filesystem::symlink_status( path( _relative ), ec ) );
        }

    private:
        std::string m_path;
    };

    // Makes a folder the working folder for a scope.
    class WorkingFolder
    {
    public:
        explicit WorkingFolder( const std::string & _path )
            : m_previous( std::filesystem::current_path() )
        {
            // Throws when the folder cannot be entered, so a test does not go on in the wrong
            // place. The former folder was saved before this.
            std::filesystem::current_path( _path );
        }

        ~WorkingFolder()
        {
            std::error_code ec;
            std::filesystem::current_path( m_previous, ec );
        }

        WorkingFolder( const WorkingFolder & ) = delete;
        WorkingFolder & operator = ( const WorkingFolder & ) = delete;

    private:
        std::filesystem::path m_previous;
    };

    // Sets or clears an environment variable for a scope.
    class ScopedEnvironment
    {
    public:
        ScopedEnvironment( const char * _name, const char * _value )
            : m_name( _name )
        {
            const char * previous = std::getenv( _name );
            m_had = previous != nullptr;
            if( m_had )
            {
                // Copied before the variable changes, because the pointer from getenv may not
                // survive setenv.
                m_previous = previous;
            }

            if( _value != nullptr )
            {
                ::setenv( _name, _value, 1 );
            }
            else
            {
                ::unsetenv( _name );
            }
        }

        ~ScopedEnvironment()
        {
            if( m_had )
            {
                ::setenv( m_name.c_str(), m_previous.c_str(), 1 );
            }
            else
            {
                ::unsetenv( m_name.c_str() );
            }
        }

        ScopedEnvironment( const ScopedEnvironment & ) = delete;
        ScopedEnvironment & operator = ( const ScopedEnvironment & ) = delete;

    private:
        std::string m_name;
        std::string m_previous;
        // Tells a variable that was unset from one that was set to an empty text, so each is
        // restored as it was.
        bool m_had;
    };
}
