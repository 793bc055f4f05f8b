#pragma once

// Receives the text of one element, once, trimmed of leading and trailing
// spaces and tabs. Owned by the parser it is handed to.
class XmlElementValueListener
{
public:
    virtual ~XmlElementValueListener() = default;

public:
    virtual void call( const char * _text ) = 0;
};
