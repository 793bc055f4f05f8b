#pragma once

#include "interfaces/EmitterInterface.h"

// One emitter of a particle file, running its own copy of the run-time's
// emitter: play and stop switch the births of every particle type on (to
// the factor it had in the file) and off, and update steps the copy in its
// fixed steps, keeping the remainder for the next call.
class AstralaxEmitter final
    : public Tovik::EmitterInterface
{
public:
    // The saved factors hold this many particle types; an emitter of more
    // is refused.
    static constexpr int MAX_TYPES = 20;

    // A copy of the run-time's emitter; null when it cannot be made or has
    // more than MAX_TYPES types.
    static AstralaxEmitter * create( int _source );
    // Frees the copy.
    ~AstralaxEmitter();

    AstralaxEmitter( const AstralaxEmitter & ) = delete;
    AstralaxEmitter & operator = ( const AstralaxEmitter & ) = delete;

public:
    void play() override;
    void stop() override;
    void pause() override;
    void restart() override;
    // Milliseconds. The listener hears of the end once, as the last thing
    // the call does: it may release this emitter.
    void update( float _timing ) override;
    void setLooped( int _loop ) override;
    int getLooped() override;
    void getBoundingBox( int & _left, int & _top, int & _right, int & _bottom ) override;
    void setLeftBorder( float _border ) override;
    int getNumTypes() override;
    bool isIntensive() override;
    void setListener( Tovik::ParticleEmitterListenerInterface * _listener ) override;
    void setPosition( float _x, float _y ) override;
    // Radians, turned into degrees for the emitter's area and every type's
    // directions.
    void setAngle( float _radians ) override;

public:
    // The run-time's handle of the copy.
    int getId() const;

private:
    AstralaxEmitter( int _copy, int _types );

private:
    // Kept for the back-end's own use; nothing reads it.
    float m_leftBorder;
    // Milliseconds not yet stepped.
    double m_accumulator;
    int m_handle;
    bool m_playing;
    Tovik::ParticleEmitterListenerInterface * m_listener;
    float m_angle;
    // Each type's birth factor as the file gave it.
    float m_factors[MAX_TYPES];
    int m_types;
};
