/*
 * Fills the script module with the engine's classes and functions in separate steps. Node kinds
 * first get their wrappers and converters, then a table of names and function pointers is walked
 * to bind the classes, and free functions follow one pyshim::def at a time. No call here names the
 * module: the entries go into whichever module is current, so the caller has to select it
 * beforehand. The strings are what scripts see, and the C++ names beside them may differ. The
 * entity is set up apart from the other kinds, together with the functions that create it.
 */
#include "bindings/ScriptWrapper.h"

#include "bindings/ScriptClassWrapperKind.h"
#include "bindings/ScriptDrawingClasses.h"
#include "bindings/ScriptHelper.h"
#include "bindings/ScriptInteractiveClasses.h"
#include "bindings/ScriptMethod.h"
#include "bindings/ScriptNodeClasses.h"
#include "bindings/ScriptOpponentClasses.h"
#include "bindings/ScriptParticleClasses.h"
#include "bindings/ScriptPhysicalClasses.h"
#include "bindings/ScriptSoundClasses.h"
#include "bindings/ScriptSoundHelper.h"
#include "bindings/ScriptSpatialClasses.h"
#include "bindings/ScriptValueClasses.h"

#include "nodes/Animation.h"
#include "nodes/Arrow.h"
#include "nodes/Camera3D.h"
#include "nodes/Emitter.h"
#include "nodes/Entity.h"
#include "nodes/HotSpot.h"
#include "nodes/Light2D.h"
#include "nodes/Point.h"
#include "nodes/RenderMesh.h"
#include "nodes/RigidBody2D.h"
#include "nodes/ShadowCaster2D.h"
#include "nodes/SceneNode3D.h"
#include "nodes/SoundEmitter.h"
#include "nodes/Sprite.h"
#include "nodes/TextField.h"
#include "nodes/TilePolygon.h"
#include "nodes/Video.h"
#include "nodes/Window.h"
#include "foundation/StringConversion.h"
#include "pyshim/def.h"
#include "pyshim/pyshim.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace Tovik
{
    namespace
    {
        // One class of the module: its script name and what binds it.
        struct ScriptClassEntry
        {
            // Handed to wrap as its argument, so the name a script uses is written once, in the
            // table. The table's entries are string literals and stay valid for the whole run.
            const char * name;
            // A plain function pointer, so it takes static members with exactly this signature and
            // needs no object. The table fills the two fields by position, name first.
            void ( *wrap )( const char * _name );
        };

        // The classes of nodeWrap, in registration order; each node kind's
        // wrapper and converter are registered by classWrapping.
        const ScriptClassEntry s_nodeWrapClasses[] = {
            { "vec2f", &ScriptValueClasses::wrapVec2f },
            { "vec3f", &ScriptValueClasses::wrapVec3f },
            { "quatf", &ScriptValueClasses::wrapQuatf },
            { "Color", &ScriptValueClasses::wrapColor },
            { "Joint2D", &ScriptValueClasses::wrapJoint2D },
            { "Identity", &ScriptValueClasses::wrapIdentity },
            { "ReversiAI", &ScriptOpponentClasses::wrapReversiAI },
            { "CornersAI", &ScriptOpponentClasses::wrapCornersAI },
            { "C4AI", &ScriptOpponentClasses::wrapC4AI },
            { "Allocator2D", &ScriptNodeClasses::wrapAllocator2D },
            { "Node", &ScriptNodeClasses::wrapNode },
            { "Allocator3D", &ScriptNodeClasses::wrapAllocator3D },
            { "SceneNode3D", &ScriptSpatialClasses::wrapSceneNode3D },
            { "RenderMesh", &ScriptSpatialClasses::wrapRenderMesh },
            { "Camera3D", &ScriptSpatialClasses::wrapCamera3D },
            { "Emitter", &ScriptParticleClasses::wrapEmitter },
            { "SoundEmitter", &ScriptSoundClasses::wrapSoundEmitter },
            { "TextField", &ScriptDrawingClasses::wrapTextField },
            { "Arrow", &ScriptInteractiveClasses::wrapArrow },
            { "Point", &ScriptInteractiveClasses::wrapPoint },
            { "Scene", &ScriptInteractiveClasses::wrapScene },
            { "HotSpot", &ScriptInteractiveClasses::wrapHotSpot },
            { "Sprite", &ScriptDrawingClasses::wrapSprite },
            { "Animation", &ScriptDrawingClasses::wrapAnimation },
            { "RigidBody2D", &ScriptPhysicalClasses::wrapRigidBody2D },
            { "TilePolygon", &ScriptPhysicalClasses::wrapTilePolygon },
            { "Video", &ScriptDrawingClasses::wrapVideo },
            { "Window", &ScriptDrawingClasses::wrapWindow },
        };
    }

    // The template argument chooses the C++ type and the string gives the kind's name. The
    // compiler cannot check that the two agree, so a new line has to be read for that. Entity is
    // absent because entityWrap registers it, and the value and AI classes of the table are not
    // registered here either.
    void ScriptWrapper::classWrapping()
    {
        // "Light2D" and "ShadowCaster2D" get a wrapper and a converter but no
        // class, so their nodes reach scripts as None.
        registerScriptKind<Node>( "Node" );
        registerScriptKind<Scene>( "Scene" );
        registerScriptKind<HotSpot>( "HotSpot" );
        registerScriptKind<Light2D>( "Light2D" );
        registerScriptKind<ShadowCaster2D>( "ShadowCaster2D" );
        registerScriptKind<Sprite>( "Sprite" );
        registerScriptKind<Animation>( "Animation" );
        registerScriptKind<Arrow>( "Arrow" );
        registerScriptKind<TextField>( "TextField" );
        registerScriptKind<SoundEmitter>( "SoundEmitter" );
        registerScriptKind<Emitter>( "Emitter" );
        registerScriptKind<Point>( "Point" );
        registerScriptKind<TilePolygon>( "TilePolygon" );
        registerScriptKind<Video>( "Video" );
        registerScriptKind<RigidBody2D>( "RigidBody2D" );
        // This list and the class table are ordered separately: here Camera3D precedes RenderMesh,
        // in the table it follows it. Moving a line in one does not call for the same move in the
        // other.
        registerScriptKind<SceneNode3D>( "SceneNode3D" );
        registerScriptKind<Camera3D>( "Camera3D" );
        registerScriptKind<RenderMesh>( "RenderMesh" );
        registerScriptKind<Window>( "Window" );
    }

    // The three stages build on each other: converters, then classes, then functions that may take
    // or return objects of those classes. A kind added to the engine needs a line in classWrapping
    // and, if scripts are to see it as a class, an entry in the table too.
    void ScriptWrapper::nodeWrap()
    {
        // Runs before the loop so that each kind's wrapper and converter are already in place when
        // its class is bound.
        classWrapping();

        // Array order is registration order, so a new entry goes below all of its bases.
        // SceneNode3D, for example, sits at index 12 because its bases Node and Allocator3D are at
        // 10 and 11, and Camera3D, derived from it, comes later at 14.
        for( const ScriptClassEntry & entry : s_nodeWrapClasses )
        {
            entry.wrap( entry.name );
        }

        // The engine functions, after every class, in their order. Those of
        // a service still to come keep their place as a comment.
        pyshim::def( "setCurrentScene", &ScriptMethod::setCurrentScene );
        // The string is the scripts' side of the contract: the method can be renamed in C++
        // without touching scripts as long as the string stays. A bare address is enough while the
        // method has one signature; an overloaded one would need a cast to pick the version meant.
        pyshim::def( "setCurrentSceneCb", &ScriptMethod::s_setCurrentSceneCb );
        pyshim::def( "getCurrentScene", &ScriptMethod::getCurrentScene );
        pyshim::def( "setCamera2DPosition", &ScriptMethod::setCamera2DPosition );
        pyshim::def( "getCamera2DPosition", &ScriptMethod::s_getCamera2DPosition );
        pyshim::def( "setCamera2DDirection", &ScriptMethod::setCamera2DDirection );
        pyshim::def( "setCamera2DTarget", &ScriptMethod::s_setCamera2DTarget );
        // The two names differ by more than the prefix here, so a search for the script's name
        // does not lead to the method's definition.
        pyshim::def( "enableCamera2DFollowing", &ScriptMethod::s_enableCamera2DTargetFollowing );
        pyshim::def( "setCamera2DBounds", &ScriptMethod::s_setCamera2DBounds );
        pyshim::def( "createNodeFromXml", &ScriptMethod::createNodeFromXml );
        pyshim::def( "schedule", &ScriptMethod::schedule );
        pyshim::def( "scheduleTimer", &ScriptMethod::s_scheduleTimer );
        pyshim::def( "scheduleRemove", &ScriptMethod::scheduleRemove );
        pyshim::def( "scheduleRemoveAll", &ScriptMethod::scheduleRemoveAll );
        pyshim::def( "scheduleStopAll", &ScriptMethod::scheduleStopAll );
        pyshim::def( "scheduleResumeAll", &ScriptMethod::scheduleResumeAll );
        pyshim::def( "scheduleFreeze", &ScriptMethod::s_scheduleFreeze );
        pyshim::def( "getMouseX", &ScriptMethod::getMouseX );
        pyshim::def( "getMouseY", &ScriptMethod::getMouseY );
        pyshim::def( "setCursorPosition", &ScriptMethod::s_setCursorPosition );
        pyshim::def( "getArrow", &ScriptMethod::getArrow );
        // Two parallel groups of three follow, told apart in their script names only by "File".
        // Each name has its own method, and a mix-up between methods of the same signature would
        // still compile.
        pyshim::def( "directResourceCompile", &ScriptMethod::directResourceCompile );
        pyshim::def( "directResourceRelease", &ScriptMethod::directResourceRelease );
        pyshim::def( "directResourceUnload", &ScriptMethod::directResourceUnload );
        pyshim::def( "directResourceFileCompile", &ScriptMethod::s_directResourceFileCompile );
        pyshim::def( "directResourceFileRelease", &ScriptMethod::s_directResourceFileRelease );
        pyshim::def( "directResourceFileUnload", &ScriptMethod::s_directResourceFileUnload );
        pyshim::def( "quitApplication", &ScriptMethod::quitApplication );
        pyshim::def( "createShot", &ScriptMethod::createShot );
        pyshim::def( "setFullscreenMode", &ScriptMethod::setFullscreenMode );
        pyshim::def( "getFullscreenMode", &ScriptMethod::s_getFullscreenMode );
        pyshim::def( "addResourceListener", &ScriptMethod::addResourceListener );
        pyshim::def( "removeResourceListener", &ScriptMethod::removeResourceListener );
        pyshim::def( "renderOneFrame", &ScriptMethod::renderOneFrame );
        pyshim::def( "writeImageToFile", &ScriptMethod::writeImageToFile );
        pyshim::def( "createResourceFromXml", &ScriptMethod::createResourceFromXml );
        pyshim::def( "createImageResource", &ScriptMethod::s_createImageResource );
        pyshim::def( "createFolder", &ScriptMethod::createFolder );
        pyshim::def( "deleteFolder", &ScriptMethod::deleteFolder );
        pyshim::def( "screenToLocal", &ScriptMethod::screenToLocal );
        pyshim::def( "minimizeWindow", &ScriptMethod::minimizeWindow );
        pyshim::def( "setMouseBounded", &ScriptMethod::s_setMouseBounded );
        pyshim::def( "setBlow", &ScriptMethod::setBlow );
        pyshim::def( "getBlow", &ScriptMethod::getBlow );
        pyshim::def( "setEnoughBlow", &ScriptMethod::setEnoughBlow );
        pyshim::def( "setBlowCallback", &ScriptMethod::setBlowCallback );
        // A joint handed out by the physics functions stays the engine's. The deleter bound to
        // Joint2D casts to EmptyJoint2D before it deletes, which is right only for handles a
        // script constructed itself, so an engine joint must not be passed to scripts as an owned
        // object.
        pyshim::def( "createDistanceJoint", &ScriptMethod::s_createDistanceJoint );
        pyshim::def( "createHingeJoint", &ScriptMethod::s_createHingeJoint );
        pyshim::def( "createMouseJoint", &ScriptMethod::s_createMouseJoint );
        pyshim::def( "destroyJoint", &ScriptMethod::s_destroyJoint );
        pyshim::def( "isKeyDown", &ScriptMethod::s_isKeyDown );
        pyshim::def( "isInViewport", &ScriptMethod::s_isInViewport );
    }

    // Adds only functions, no classes. The component getters work on vec2f, vec3f and Color, which
    // nodeWrap registers, and this is why nodeWrap comes earlier.
    void ScriptWrapper::helperWrap()
    {
        // Scripts see the names without the mt_ prefix of the C++ methods.
        pyshim::def( "randint", &ScriptHelper::mt_randint );
        pyshim::def( "sqrtf", &ScriptHelper::mt_sqrtf );
        pyshim::def( "absf", &ScriptHelper::mt_absf );
        pyshim::def( "cosf", &ScriptHelper::mt_cosf );
        pyshim::def( "sinf", &ScriptHelper::mt_sinf );
        pyshim::def( "tanf", &ScriptHelper::mt_tanf );
        pyshim::def( "acosf", &ScriptHelper::mt_acosf );
        pyshim::def( "atanf", &ScriptHelper::mt_atanf );
        // The vec2f and vec3f classes are bound with a constructor and no methods, so these
        // functions are how a script reads their components. A vector made with vec2f(3.0, 4.0) is
        // read with getVec2fX and getVec2fY, not through a method of the object.
        pyshim::def( "getVec2fX", &ScriptHelper::getVec2fX );
        pyshim::def( "getVec2fY", &ScriptHelper::getVec2fY );
        pyshim::def( "getVec3fX", &ScriptHelper::getVec3fX );
        pyshim::def( "getVec3fY", &ScriptHelper::getVec3fY );
        pyshim::def( "getVec3fZ", &ScriptHelper::getVec3fZ );
        // Color also has methods with these four names. The methods live in the class and these
        // entries in the module, so neither replaces the other, and both forms have to be kept for
        // scripts that use them.
        pyshim::def( "getA", &ScriptHelper::getA );
        pyshim::def( "getR", &ScriptHelper::getR );
        pyshim::def( "getG", &ScriptHelper::getG );
        pyshim::def( "getB", &ScriptHelper::getB );
        pyshim::def( "getTimeString", &ScriptHelper::s_getTimeString );
        pyshim::def( "addSetting", &ScriptHelper::s_addSetting );
        pyshim::def( "changeSetting", &ScriptHelper::s_changeSetting );
        pyshim::def( "getSetting", &ScriptHelper::s_getSetting );
        pyshim::def( "createAccount", &ScriptHelper::s_createAccount );
        pyshim::def( "selectAccount", &ScriptHelper::s_selectAccount );
        pyshim::def( "deleteAccount", &ScriptHelper::s_deleteAccount );
        pyshim::def( "saveAccount", &ScriptHelper::s_saveAccount );
        pyshim::def( "saveAccounts", &ScriptHelper::s_saveAccounts );
        pyshim::def( "saveAccountsInfo", &ScriptHelper::s_saveAccountsInfo );
        pyshim::def( "getDataPath", &ScriptHelper::s_getDataPath );
        pyshim::def( "getCurrentAccountName", &ScriptHelper::s_getCurrentAccountName );
        pyshim::def( "setParticlesEnabled", &ScriptHelper::s_setParticlesEnabled );
        // Byte strings are text in the engine's code page, whatever the
        // process locale.
        pyshim::convert::set_ansi_encoding( StringConversion::s_getAnsiCodePage().c_str() );
        // The encoding above is set through pyshim::convert and not through this entry, so moving
        // or dropping the entry leaves the setting in force.
        pyshim::def( "unicode", &ScriptHelper::s_unicode );
        pyshim::def( "getTextByKey", &ScriptHelper::s_getTextByKey );
    }

    // Three separate volume pairs are bound here, under the prefixes sound, common and music. Each
    // name leads to its own method of ScriptSoundHelper, so a change to one pair does not reach
    // the others.
    void ScriptWrapper::soundWrap()
    {
        pyshim::def( "soundSetVolume", &ScriptSoundHelper::soundSetVolume );
        pyshim::def( "soundGetVolume", &ScriptSoundHelper::soundGetVolume );
        pyshim::def( "soundMute", &ScriptSoundHelper::s_soundMute );
        pyshim::def( "commonSetVolume", &ScriptSoundHelper::commonSetVolume );
        pyshim::def( "commonGetVolume", &ScriptSoundHelper::commonGetVolume );
        pyshim::def( "musicPlayList", &ScriptSoundHelper::musicPlayList );
        pyshim::def( "musicPlayTrack", &ScriptSoundHelper::musicPlayTrack );
        pyshim::def( "musicGetNumTracks", &ScriptSoundHelper::musicGetNumTracks );
        pyshim::def( "musicSetVolume", &ScriptSoundHelper::musicSetVolume );
        pyshim::def( "musicGetVolume", &ScriptSoundHelper::musicGetVolume );
        pyshim::def( "musicStop", &ScriptSoundHelper::musicStop );
        pyshim::def( "musicShuffle", &ScriptSoundHelper::musicShuffle );
        pyshim::def( "musicGetPlaying", &ScriptSoundHelper::s_musicGetPlaying );
        pyshim::def( "musicVolumeTo", &ScriptSoundHelper::s_musicVolumeTo );
        pyshim::def( "musicGetPosMs", &ScriptSoundHelper::s_musicGetPosMs );
        pyshim::def( "musicSetPosMs", &ScriptSoundHelper::s_musicSetPosMs );
    }

    // Repeats for one kind the sequence nodeWrap uses for the rest: converter, class, functions.
    // Because Entity is in neither classWrapping nor the table, leaving this call out would leave
    // scripts without the class and without both functions.
    void ScriptWrapper::entityWrap()
    {
        registerScriptKind<Entity>( "Entity" );
        // The same string goes to both registrations, just as the other kinds use one name in
        // classWrapping and in the table.
        ScriptPhysicalClasses::wrapEntity( "Entity" );
        pyshim::def( "createEntity", &ScriptMethod::createEntity );
        pyshim::def( "createEntityFromXml", &ScriptMethod::createEntityFromXml );
    }
}
