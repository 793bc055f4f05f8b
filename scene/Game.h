#pragma once

#include "scene/Eventable.h"

#include "scene/ApplicationGame.h"
#include "scene/InputHandler.h"
#include "foundation/Resolution.h"
#include "mt/vec2f.h"

#include "pyshim/pyshim.h"

#include <list>
#include <map>
#include <string>
#include <vector>

class XmlElement;

namespace Tovik
{
    class Node;
    class Account;
    class Amplifier;
    class ArrowInterface;
    class LightSystemFactoryInterface;
    class Player;
    class ResourceReference;
    class Scene;
    class ScriptEngine;

    // The game being played: its settings from the game file, the
    // registries its resource lists declare, its personality module and the
    // player it drives every frame. There is one, reached through
    // Holder<Game>; it makes the player (Holder<Player>) and the music
    // player (Holder<Amplifier>) and deletes them. It owns its arrows,
    // scenes and accounts.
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
        // Releases (as release does), deletes the accounts, releases and
        // destroys every scene that is not a sub-scene and every arrow, then
        // deletes the music player, the player and the lights' registry.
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
        // Imports the personality module, registers its input handlers as
        // the game's events and loads the accounts; false, with no module
        // and no accounts, when it cannot be imported.
        bool loadPersonality() override;
        // The white pixel, the default arrow, the player, then the
        // personality's init function, whose answer it returns.
        bool init() override;
        // Gives back the white pixel, calls the personality's finalise
        // function, then deactivates every arrow and every scene, each in
        // name order.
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
        // Stores the window mode in the current account's setting
        // "FullScreen" ("1" or "0"); nothing without a current account.
        void onFullscreen( bool _fullscreen ) override;

        // The player's cursor, which the input engine places where the
        // pointer is when it frees the mouse.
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
        // The arrow the game file names as DefaultArrow, once init has
        // looked it up; null when it is not registered.
        ArrowInterface * getDefaultArrow() const;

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

        // Makes the arrow from its module name + ".Arrow", reads its
        // "Arrow.xml" (a missing or broken one is only a warning) and
        // registers it; a name registered already keeps its first arrow.
        // False, with a log line, when no arrow can be made.
        bool loadArrow( const std::string & _name );
        // Null for an unregistered name.
        ArrowInterface * getArrow( const std::string & _name ) const;
        // Forgets the arrow; it is neither released nor destroyed.
        void removeArrow( const std::string & _name );

        // One more holder of the scene, made on first use from its module
        // name + ".Scene" and named, its "Scene.xml" read (a missing or
        // broken one, or none for an undeclared name, is only a warning).
        // Null, with a log line, when the script makes no scene or the
        // scene's "onLoader" destroyed it; the next call tries again. The
        // last destroyScene destroys it.
        Scene * getScene( const std::string & _name );
        // Drops one holder; at the last, the scene is destroyed (neither
        // deactivated nor released: its holders do that).
        void destroyScene( const std::string & _name );
        // Null when the scene is not made.
        Scene * findScene( const std::string & _name ) const;

        // A scene or an arrow that a script destroyed leaves the registries
        // (and stops being the default arrow): called by its destructor.
        void forgetScene( Scene * _scene );
        void forgetArrow( ArrowInterface * _arrow );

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

    public:
        // Null before an account is made or selected and after the current
        // one is deleted.
        Account * getCurrentAccount() const;
        // Makes the account, its folder and, unless the accounts are being
        // loaded, its settings file and the list; it becomes current and the
        // personality's "onCreateAccount" declares its settings. A name
        // taken already, or one that cannot be a folder of its own in the
        // user data folder, is refused with a log line.
        void createAccount( const std::string & _name );
        // Makes the account current, then loads and applies its settings.
        void selectAccount( const std::string & _name );
        // Deletes the account with its folder (only ever a folder of the
        // user data folder), then writes the list.
        void deleteAccount( const std::string & _name );
        void saveAccount( const std::string & _name );
        // Every account's settings file, in name order.
        void saveAccounts();
        // Writes "Accounts.ini": every account in creation order and the
        // current one.
        void saveAccountsInfo();
        // Makes every account "Accounts.ini" lists, without saving, and
        // selects the one it names as the default; nothing without the
        // file. Called once, by loadPersonality.
        void loadAccounts();
        // Reads the names and the default name of the file; false when it
        // cannot be read.
        bool loaderAccounts_( const std::string & _path );
        // In creation order.
        const TListStrings & getAccountNames() const;

    private:
        // Appends folder + Path of the block to the list.
        void addBlockPath_( XmlElement * _element, TListStrings & _paths );
        void declare_( XmlElement * _element, TMapDeclarations & _declarations, const TListStrings & _paths );
        std::string getPath_( const TMapDeclarations & _declarations, const std::string & _name ) const;
        void createWhitePixel_();
        // The script engine when the personality has the function, else null.
        ScriptEngine * personalityEngine_( const std::string & _function ) const;
        // Parses the file into the node's loader; false when it cannot.
        bool parseLoader_( const std::string & _file, Node * _node );
        // The account's folder in the user data folder; empty while that
        // folder is not known.
        std::string accountFolder_( const std::string & _name ) const;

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
        ArrowInterface * m_defaultArrow;

        typedef std::map<std::string, ArrowInterface *> TMapArrows;
        TMapArrows m_arrows;

        typedef std::map<std::string, Scene *> TMapScenes;
        TMapScenes m_scenes;
        // The scene whose description getScene reads; forgetScene clears it
        // when the scene's own scripts destroy it meanwhile.
        Scene * m_loadingScene;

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

        // The factory that made the lights' registry, which deletes it.
        LightSystemFactoryInterface * m_lightSystemFactory;

        TListStrings m_accountNames;
        typedef std::map<std::string, Account *> TMapAccounts;
        TMapAccounts m_accounts;
        bool m_loadingAccounts;
        std::string m_defaultAccountName;
        Account * m_currentAccount;

        ResourceReference * m_whitePixel;
    };
}
