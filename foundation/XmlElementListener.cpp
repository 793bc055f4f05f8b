/*
 * Counts the open elements a listener serves; the count starts at zero, before any element.
 */
#include "foundation/XmlElementListener.h"

XmlElementListener::XmlElementListener()
    : m_refcount( 0 )
{
}

XmlElementListener::~XmlElementListener()
{
}

void XmlElementListener::incref()
{
    ++m_refcount;
}

bool XmlElementListener::decref()
{
    return --m_refcount == 0;
}
