#pragma once

#include "resources/ResourceReference.h"

#include <vector>

namespace Tovik
{
    // A frame animation: the ordered steps of a sequence, each an image
    // frame number and how long it stays on screen. It holds no image: the
    // animation node pairs it with its own image resource. The steps are
    // read with the pack and stay until the resource is deleted; compiling
    // and releasing change nothing.
    class ResourceAnimation
        : public ResourceReference
    {
    public:
        // One step of the sequence.
        struct Sequence
        {
            // Milliseconds the frame is shown.
            float delay;
            // The frame number in the image resource.
            unsigned int index;
        };

        // Most steps one resource takes: a larger count in a pack is refused
        // rather than allowed to exhaust memory.
        static constexpr unsigned int MAX_SEQUENCE_COUNT = 100000;

    public:
        explicit ResourceAnimation( const ResourceFactoryParam & _params );
        ~ResourceAnimation() override;

    public:
        static void * genObject( void * _data );

    public:
        void accept( ResourceVisitor * _visitor ) override;
        // A Sequences block appends its Sequence and SequenceArray steps.
        void loader( XmlElement * _element ) override;

    public:
        virtual unsigned int getSequenceCount() const;
        // Both answer 0 for a step past the end.
        virtual float getSequenceDelay( unsigned int _sequence ) const;
        virtual unsigned int getSequenceIndex( unsigned int _sequence ) const;

    private:
        void loaderSequences_( XmlElement * _element );
        // False (and one log line) when the steps would pass the cap.
        bool makeRoom_( unsigned int _count );

    private:
        std::vector<Sequence> m_sequences;
    };
}
