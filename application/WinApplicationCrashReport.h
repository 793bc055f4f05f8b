#pragma once

#include <string>

namespace Tovik
{
    // The crash report: the last word of a process that crashed or let a C++
    // exception escape. A block with the date, the system, the revision, the
    // signal and the registers is appended to a "Tovik.log", and the process
    // then ends as it would have without the report.

    // Installs the report for the whole process; the report goes to the
    // folder's "Tovik.log" (the folder is cut to fit a path of 260 bytes).
    // Returns false when the signal handlers cannot be installed.
    bool installCrashReport( const std::string & _folder );

    // "Linux <major>.<minor>.<build>" of the running kernel, as the start-up
    // line and the report give it.
    std::string systemVersion();

    // Where the report goes now; empty before installCrashReport.
    std::string crashReportPath();
}
