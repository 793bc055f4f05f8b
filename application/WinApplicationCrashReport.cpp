/*
 * Appends a crash block to a log file from inside the process that is failing. The work is split
 * in two: installCrashReport fills the static buffers with the path, the system line and the
 * offset from UTC, then hands s_exceptionHandler to the crash layer. When a crash arrives, the
 * handler only reads those buffers, opens the file and writes each line straight to the
 * descriptor, with no stream buffer that could be lost. The date comes from integer arithmetic
 * over the stored offset.
 */
#include "application/WinApplicationCrashReport.h"

#include "application/Application.h"

#include "platform/win32/CrashHandler.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <limits.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace Tovik
{
    namespace
    {
        // Everything the handler reads is fixed before it is installed: a
        // signal handler may not allocate, lock or read the time zone.
        char s_reportPath[PATH_MAX] = {};
        // Holds the finished line with its line end; the longest text systemVersion can return, 95
        // characters, makes 100 here, so it fits.
        char s_osLine[128] = {};
        // Seconds east of UTC, so 3600 for a zone one hour ahead.
        long s_utcOffset = 0;

        struct CivilTime
        {
            int year, month, day, hour, minute, second;
        };

        // Seconds since 1970 to a calendar date (proleptic Gregorian), with
        // integer arithmetic only.
        CivilTime s_civilTime( long long _seconds )
        {
            // Division truncates toward zero, so a time before 1970 leaves a negative rest. For -1
            // second, days is 0 and rest -1; borrowing a day gives day -1 and 86399, which is
            // 23:59:59.
            long long days = _seconds / 86400;
            long long rest = _seconds % 86400;
            if( rest < 0 )
            {
                rest += 86400;
                days -= 1;
            }

            // Moves day 0 from 1 January 1970 to 1 March of year 0. With years starting in March
            // the leap day falls at the end of a year, so it shifts no month. An era is 400 years,
            // 146097 days; subtracting 146096 first rounds negative days down.
            days += 719468;
            const long long era = ( days >= 0 ? days : days - 146096 ) / 146097;
            const long long dayOfEra = days - era * 146097;
            const long long yearOfEra = ( dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096 ) / 365;
            const long long dayOfYear = dayOfEra - ( 365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100 );
            // Month 0 is March, and each run of five months from there takes 153 days. Traced for
            // 1 January 1970: days 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear 306,
            // monthIndex 10, hence day 1, month 1.
            const long long monthIndex = ( 5 * dayOfYear + 2 ) / 153;

            CivilTime time;
            time.day = int( dayOfYear - ( 153 * monthIndex + 2 ) / 5 + 1 );
            time.month = int( monthIndex < 10 ? monthIndex + 3 : monthIndex - 9 );
            // January and February belong to the March-based year before, so they add one: 369 +
            // 1600 + 1 = 1970.
            time.year = int( yearOfEra + era * 400 + ( time.month <= 2 ? 1 : 0 ) );
            time.hour = int( rest / 3600 );
            time.minute = int( rest / 60 % 60 );
            time.second = int( rest % 60 );
            return time;
        }

        template<class... Args>
        void s_writeLine( int _file, const char * _format, Args... _args )
        {
            char buffer[4096];
            const int length = std::snprintf( buffer, sizeof( buffer ), _format, _args... );
            if( length <= 0 )
            {
                return;
            }

            // snprintf returns the length the full text would have had, which can exceed the
            // buffer; the limit keeps write inside it and leaves the terminator out.
            const std::size_t size = std::min<std::size_t>( std::size_t( length ), sizeof( buffer ) - 1 );
            if( ::write( _file, buffer, size ) < 0 )
            {
                return;
            }
        }

        void s_writeText( int _file, const char * _text )
        {
            if( ::write( _file, _text, std::strlen( _text ) ) < 0 )
            {
                return;
            }
        }

        void s_exceptionHandler( const win32::CrashInfo & _crash )
        {
            // An empty path means nothing was installed or the path did not fit.
            if( s_reportPath[0] == '\0' )
            {
                return;
            }

            // Appending keeps the reports of earlier crashes, and the file is created when it does
            // not exist yet.
            const int file = ::open( s_reportPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644 );
            if( file < 0 )
            {
                return;
            }

            // Shifting the UTC seconds by the offset first makes the plain calendar conversion
            // yield local time.
            const CivilTime now = s_civilTime( static_cast<long long>( std::time( nullptr ) ) + s_utcOffset );

            s_writeText( file, "\n=============Unhandled Exception Caugth=============\n" );
            s_writeLine( file, "Date: %02d.%02d.%d, %02d:%02d:%02d\n", now.day, now.month, now.year, now.hour, now.minute, now.second );
            s_writeText( file, s_osLine );
            // No line end follows the revision here; the next text begins with one.
            s_writeLine( file, "Source SVN Revision: %s", Application::getVersionInfo() );
            s_writeText( file, "\nCrash Info:\n" );
            // The code is the signal number in hexadecimal: a segmentation fault, signal 11 on
            // Linux, prints as 0x0000000b.
            s_writeLine( file, "Exception Code: 0x%08x\n", unsigned( _crash.signal ) );
            s_writeLine( file, "Flags: 0x%08x\n", unsigned( _crash.code ) );
            s_writeLine( file, "Address: 0x%016llx\n\n", static_cast<unsigned long long>( _crash.address ) );

            if( _crash.hasRegisters )
            {
                const win32::CrashRegisters & r = _crash.registers;
                typedef unsigned long long U;

                s_writeLine( file, "Rdi: 0x%016llx\t Rsi: 0x%016llx\n", U( r.rdi ), U( r.rsi ) );
                s_writeLine( file, "Rbx: 0x%016llx\t Rdx: 0x%016llx\n", U( r.rbx ), U( r.rdx ) );
                s_writeLine( file, "Rcx: 0x%016llx\t Rax: 0x%016llx\n\n", U( r.rcx ), U( r.rax ) );
                s_writeLine( file, "Rbp: 0x%016llx\t Rip: 0x%016llx\n", U( r.rbp ), U( r.rip ) );
                s_writeLine( file, "SegCs: 0x%08x\t EFlags: 0x%08x\n", unsigned( r.cs ), unsigned( r.eflags ) );
                s_writeLine( file, "Rsp: 0x%016llx\t SegSs: 0x%08x\n", U( r.rsp ), unsigned( r.ss ) );
            }

            ::close( file );
        }
    }

    bool installCrashReport( const std::string & _folder )
    {
        // With an empty folder the name is relative, so it resolves against the working directory
        // at the time of the crash.
        const std::string path = _folder.empty() ? std::string( "Tovik.log" ) : _folder + "/Tovik.log";

        // A cut path would name some other file: without room, no report.
        if( path.size() < sizeof( s_reportPath ) )
        {
            std::memcpy( s_reportPath, path.c_str(), path.size() + 1 );
        }
        else
        {
            // Turns the report off: the handler is still installed below but returns at once.
            s_reportPath[0] = '\0';
        }

        std::snprintf( s_osLine, sizeof( s_osLine ), "OS: %s\n", systemVersion().c_str() );

        const std::time_t now = std::time( nullptr );
        struct tm local;
        // When the local time cannot be had, the offset is 0 and the report shows UTC.
        s_utcOffset = localtime_r( &now, &local ) != nullptr ? local.tm_gmtoff : 0;

        // Must stay last, since a crash may call the handler as soon as it is installed.
        return win32::installCrashHandler( &s_exceptionHandler );
    }

    std::string systemVersion()
    {
        long major = 0;
        long minor = 0;
        long build = 0;
        struct utsname name;
        if( ::uname( &name ) == 0 )
        {
            // Parsing stops at the first character that does not match, and numbers not reached
            // stay 0: "6.5.0-14-generic" gives 6, 5 and 0.
            std::sscanf( name.release, "%ld.%ld.%ld", &major, &minor, &build );
        }

        char text[96];
        std::snprintf( text, sizeof( text ), "Linux %ld.%ld.%ld", major, minor, build );
        return text;
    }

    std::string crashReportPath()
    {
        return s_reportPath;
    }
}
