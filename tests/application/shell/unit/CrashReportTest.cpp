/*
 * Crashes forked children on purpose and checks what the crash report leaves behind.
 * s_crashInChild installs the report in the child and runs a crash function there; the parent then
 * looks at the wait status, which tells how the child died, and at the text of Tovik.log. In these
 * tests the installation comes after the fork, so the parent's own signal handling stays as it
 * was. The last test crashes nothing and checks the path that the installer builds.
 */
#include "application/WinApplicationCrashReport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    std::string s_makeFolder()
    {
        // mkdtemp replaces the X's in place, so the pattern has to be a writable array. The
        // pointer it returns refers to this array and is copied into the string before the array
        // goes out of scope.
        char pattern[] = "/tmp/tovik-crash-XXXXXX";
        const char * folder = mkdtemp( pattern );
        return folder != nullptr ? folder : "";
    }

    std::string s_read( const std::string & _path )
    {
        std::ifstream file( _path );
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // Runs the crash in a child with the report installed; the child's end.
    int s_crashInChild( const std::string & _folder, void ( *_crash )() )
    {
        const pid_t child = fork();
        if( child == 0 )
        {
            Tovik::installCrashReport( _folder );
            _crash();
            // Reached only if the crash function returns. The child then ends with an ordinary
            // exit code and WIFSIGNALED is false in the parent; without this line the child would
            // carry on with the parent's tests.
            _exit( 0 );
        }
        int status = 0;
        waitpid( child, &status, 0 );
        return status;
    }

    void s_segfault()
    {
        // A real fault the sanitizers do not intercept: a page without access.
        void * page = mmap( nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0 );
        *static_cast<volatile char *>( page ) = 1;
    }

    // An exception that leaves a thread's function ends in std::terminate, which by default calls
    // abort, so the child dies of SIGABRT and join never returns.
    void s_uncaughtException()
    {
        // On a thread of its own, outside the test framework's handlers.
        std::thread( []() { throw std::runtime_error( "nobody catches this" ); } ).join();
    }

    size_t s_count( const std::string & _text, const std::string & _part )
    {
        size_t count = 0;
        // The search resumes one character after the last match began, so overlapping matches
        // count too: "aa" occurs twice in "aaa".
        for( size_t at = _text.find( _part ); at != std::string::npos; at = _text.find( _part, at + 1 ) )
        {
            ++count;
        }
        return count;
    }
}

TEST( CrashReport, TwoCrashesAppendTwoBlocksAndTheProcessStillDies )
{
    const std::string folder = s_makeFolder();
    ASSERT_FALSE( folder.empty() );

    for( int run = 0; run < 2; ++run )
    {
        const int status = s_crashInChild( folder, &s_segfault );
        // True only for a child killed by a signal: a handler that wrote its report and then
        // exited normally would fail here.
        ASSERT_TRUE( WIFSIGNALED( status ) );
        EXPECT_EQ( SIGSEGV, WTERMSIG( status ) );
    }

    const std::string report = s_read( folder + "/Tovik.log" );
    EXPECT_EQ( 2u, s_count( report, "\n=============Unhandled Exception Caugth=============\n" ) );
    EXPECT_EQ( 2u, s_count( report, "Source SVN Revision: 1983\nCrash Info:\n" ) );
    // The code is the signal number in hexadecimal: SIGSEGV is 11 on Linux, hence 0x0000000b.
    EXPECT_EQ( 2u, s_count( report, "Exception Code: 0x0000000b\n" ) );

    const std::regex block(
        "\n=============Unhandled Exception Caugth=============\n"
        "Date: \\d\\d\\.\\d\\d\\.\\d{4}, \\d\\d:\\d\\d:\\d\\d\n"
        "OS: Linux \\d+\\.\\d+\\.\\d+\n"
        "Source SVN Revision: 1983\nCrash Info:\n"
        "Exception Code: 0x0000000b\n"
        "Flags: 0x[0-9a-f]{8}\n"
        "Address: 0x[0-9a-f]{16}\n\n"
        "Rdi: 0x[0-9a-f]{16}\t Rsi: 0x[0-9a-f]{16}\n"
        "Rbx: 0x[0-9a-f]{16}\t Rdx: 0x[0-9a-f]{16}\n"
        "Rcx: 0x[0-9a-f]{16}\t Rax: 0x[0-9a-f]{16}\n\n"
        "Rbp: 0x[0-9a-f]{16}\t Rip: 0x[0-9a-f]{16}\n"
        "SegCs: 0x[0-9a-f]{8}\t EFlags: 0x[0-9a-f]{8}\n"
        "Rsp: 0x[0-9a-f]{16}\t SegSs: 0x[0-9a-f]{8}\n" );
    // The iterator yields matches that do not overlap, so the newline that ends one block cannot
    // also serve as the one that opens the next.
    EXPECT_EQ( 2, std::distance( std::sregex_iterator( report.begin(), report.end(), block ), std::sregex_iterator() ) ) << report;
    // The faulting address is the page, never null.
    EXPECT_EQ( 0u, s_count( report, "Address: 0x0000000000000000" ) );

    std::system( ( "rm -rf '" + folder + "'" ).c_str() );
}

TEST( CrashReport, AReportThatCannotBeWrittenIsSkippedAndTheProcessStillDies )
{
    const std::string folder = s_makeFolder();
    ASSERT_FALSE( folder.empty() );

    // A folder that does not exist: the report has nowhere to go.
    const int status = s_crashInChild( folder + "/Missing", &s_segfault );
    ASSERT_TRUE( WIFSIGNALED( status ) );
    EXPECT_EQ( SIGSEGV, WTERMSIG( status ) );
    EXPECT_EQ( -1, access( ( folder + "/Missing" ).c_str(), F_OK ) );
    EXPECT_EQ( -1, access( ( folder + "/Tovik.log" ).c_str(), F_OK ) );

    std::system( ( "rm -rf '" + folder + "'" ).c_str() );
}

TEST( CrashReport, AnUncaughtExceptionIsReportedAsAnAbort )
{
    const std::string folder = s_makeFolder();
    ASSERT_FALSE( folder.empty() );

    const int status = s_crashInChild( folder, &s_uncaughtException );
    ASSERT_TRUE( WIFSIGNALED( status ) );
    EXPECT_EQ( SIGABRT, WTERMSIG( status ) );

    const std::string report = s_read( folder + "/Tovik.log" );
    EXPECT_EQ( 1u, s_count( report, "Unhandled Exception Caugth" ) );
    // SIGABRT is signal 6.
    EXPECT_EQ( 1u, s_count( report, "Exception Code: 0x00000006\n" ) );

    std::system( ( "rm -rf '" + folder + "'" ).c_str() );
}

TEST( CrashReport, GoesToTheFolderGiven )
{
    Tovik::installCrashReport( "/some/where/User" );
    EXPECT_EQ( "/some/where/User/Tovik.log", Tovik::crashReportPath() );

    // A path too long to hold is not cut into another file's name.
    Tovik::installCrashReport( std::string( 5000, 'x' ) );
    EXPECT_EQ( "", Tovik::crashReportPath() );

    // An empty folder adds no slash, so the path is relative to the working directory instead of
    // "/Tovik.log" at the root.
    Tovik::installCrashReport( "" );
    EXPECT_EQ( "Tovik.log", Tovik::crashReportPath() );
}
