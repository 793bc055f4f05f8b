#pragma once

// The input library talks to the X server over connections of its own, and
// Xlib's default handler ends the process on any protocol error (a window
// that was closed, buttons another client holds). While a scope is alive,
// errors are recorded instead; the handler that was installed before comes
// back when it ends. Main thread only, like every input call.
class OISXErrorScope
{
public:
    OISXErrorScope();
    ~OISXErrorScope();

    OISXErrorScope( const OISXErrorScope & ) = delete;
    OISXErrorScope & operator = ( const OISXErrorScope & ) = delete;

public:
    // The first X error code raised while the scope was alive; 0 for none.
    int getErrorCode() const;

private:
    // Xlib's handler type, kept opaque so this header does not pull in Xlib.
    void ( *m_previousHandler )();
    int m_previousCode;
};
