#pragma once

#include "scene/Eventable.h"

#include "scene/ApplicationGame.h"
#include "scene/InputHandler.h"
#include "foundation/Resolution.h"
#include "foundation/mt/vec2f.h"

#include "pyshim/pyshim.h"

#include <list>
#include <map>
#include <string>
#include <vector>

class XmlElement;

namespace Tovik
{
    class Amplifier;
    class Player;
    class ResourceReference;
    class Scene;
    class ScriptEngine;

    // The game being played: its settings from the game file, the
    // registries its resource lists declare, its personality module and the
    // player it drives every frame. There is one, reached through
    // Holder<Game>; it makes the player (Holder<Player>) and the music
    // player (Holder<Amplifier>) and deletes them.
    class Game final
        : public InputHandler
        , public Eventable
        , public ApplicationGame
    {
    public:
        typedef std::list<std::string> TListStrings;
        typedef std::map<std::string, std::string> TMapDeclarations;

    public:
        Game();
        ~Game();

        Game( const Game & ) = delete;
        Game & operator = ( const Game & ) = delete;

    public:
        // Reads the GAME section of the ini file; false, with nothing
        // changed, when it cannot be loaded. Every key but WindowPanel is
        // assigned whether present or not.
        bool loader( const std::string & _path ) override;
        // Reads the resource lists and hands their declarations on.
        void registerResources( const std::string & _baseDir ) override;
        // Imports the personality module and registers its input handlers
        // as the game's events; false, with no module and no accounts, when
        // it cannot be imported.
        bool loadPersonality() override;
        bool init() override;
        void release();

    public:
        void update( float _time ) override;
        void render( unsigned int _debugMask ) override;

        // The personality's answer first; the player gets what it did not take.
        bool handleKeyEvent( unsigned int _key, unsigned int _char, bool _isDown ) override;
        bool handleMouseButtonEvent( unsigned int _button, bool _isDown ) override;
        bool handleMouseMove( float _x, float _y, int _whell ) override;

        void handleMouseEnter() override;
        void handleMouseLeave() override;
        void onFocus( bool _focus ) override;
        void onFullscreen( bool _fullscreen ) override;

        bool hasArrow() const override;
        void setArrowPosition( const mt::vec2f & _position ) override;

    public:
        const Resolution & getResourceResolution() const override;
        bool isContentResolutionFixed() const;
        const Resolution & getResolution() const override;
        int getBits() const override;
        bool getFullscreen() const override;
        bool getVSync() const;
        bool getTextureFiltering() const override;
        int getFSAAType() const override;
        int getFSAAQuality() const override;
        bool getHasWindowPanel() const override;
        const std::string & getPhysicSystemName() const;
        // The text of the title's key in the text packs; the key followed by
        // " [Localize me, please!!!!!!]" when it has none, and the key itself
        // without a text manager.
        std::string getTitle() const override;

        Player * getPlayer() const;
        PyObject * getPersonality() const;

    public:
        // Parses one resource list into the declarations; a list that cannot
        // be parsed is logged and what was read before the error stays.
        void readResourceFile( const std::string & _path );
        void loaderResourceFile( XmlElement * _element );
        void loaderResourceFile_( XmlElement * _element );
        void loaderScenes_( XmlElement * _element );
        void loaderArrows_( XmlElement * _element );
        void loaderEntities_( XmlElement * _element );
        void loaderResources_( XmlElement * _element );

        // The declared folder + "/" + name; empty when undeclared.
        std::string getPathScene( const std::string & _name ) const;
        std::string getPathArrow( const std::string & _name ) const;
        std::string getPathEntity( const std::string & _name ) const;
        // The declared folder + "/" + name + ".resource"; empty when undeclared.
        std::string getPathResource( const std::string & _name ) const;
        // The path up to and including its first "/"; empty without one.
        std::string getCategoryResource( const std::string & _path ) const;

        bool loadArrow( const std::string & _name );

        // One more holder of the scene, made on first use; null when it
        // cannot be made. The last destroyScene destroys it.
        Scene * getScene( const std::string & _name );
        void destroyScene( const std::string & _name );

        const TListStrings & getResourcePaths() const;
        const TListStrings & getScriptsPaths() const;
        const TListStrings & getArrowPaths() const;
        const TListStrings & getEntitiesPaths() const;
        const TListStrings & getScenesPaths() const;
        const TListStrings & getResourcesPaths() const;
        const TListStrings & getTextsPaths() const;
        const TListStrings & getResourceFilePaths() const;

        const TMapDeclarations & getSceneDeclarations() const;
        const TMapDeclarations & getArrowDeclarations() const;
        const TMapDeclarations & getEntityDeclarations() const;
        const TMapDeclarations & getResourceDeclarations() const;

        // The module search path registerResources built, in its order.
        const TListStrings & getModulePath() const;

    private:
        // Appends folder + Path of the block to the list.
        void addBlockPath_( XmlElement * _element, TListStrings & _paths );
        void declare_( XmlElement * _element, TMapDeclarations & _declarations, const TListStrings & _paths );
        std::string getPath_( const TMapDeclarations & _declarations, const std::string & _name ) const;
        void createWhitePixel_();
        // The script engine when the personality has the function, else null.
        ScriptEngine * personalityEngine_( const std::string & _function ) const;
        // The names of the held scenes, for walks whose scripts may change them.
        std::vector<std::string> sceneNames_() const;

    private:
        Player * m_player;
        Amplifier * m_amplifier;

        std::string m_title;
        Resolution m_contentResolution;
        Resolution m_resolution;
        bool m_fixedContentResolution;
        std::string m_defaultArrowName;
        std::string m_personalityModuleName;
        std::string m_initFunctionName;
        std::string m_updateFunctionName;
        std::string m_finilizeFunctionName;
        // Borrowed from the script engine's import cache.
        PyObject * m_personality;

        typedef std::map<std::string, Scene *> TMapScenes;
        TMapScenes m_scenes;

        TMapDeclarations m_entitiesDeclaration;
        TMapDeclarations m_arrowsDeclaration;
        TMapDeclarations m_scenesDeclaration;
        TMapDeclarations m_resourcesDeclaration;

        TListStrings m_pathScripts;
        TListStrings m_pathEntities;
        TListStrings m_pathScenes;
        TListStrings m_pathArrows;
        TListStrings m_pathTexts;
        TListStrings m_pathResourceFiles;
        TListStrings m_pathResources;
        TListStrings m_listResourceLocation;
        std::string m_currentResourceFolder;
        TListStrings m_modulePath;

        int m_bits;
        bool m_fullscreen;
        bool m_vsync;
        bool m_textureFiltering;
        int m_FSAAType;
        int m_FSAAQuality;
        bool m_hasWindowPanel;
        std::string m_physicSystemName;

        ResourceReference * m_whitePixel;
    };
}
