<?xml version="1.0" encoding="UTF-8"?>
<DataBlock>
    <!-- Made by tools/make-sample-font.py. -->
    <Resource Name="SampleFont" Type="ResourceFont">
        <Fontdef Path="Fonts/Sample.fontdef"/>
        <Image Path="Fonts/Sample.png"/>
        <OutlineImage Path="Fonts/SampleOutline.png"/>
    </Resource>
    <!-- Made by tools/make-sample-images.py. -->
    <Resource Name="Backdrop" Type="ResourceImageDefault"><File Path="Images/Backdrop.png"/></Resource>
    <Resource Name="Button" Type="ResourceImageDefault"><File Path="Images/Button.png"/></Resource>
    <Resource Name="Ball" Type="ResourceImageDefault"><File Path="Images/Ball.png"/></Resource>
    <Resource Name="Star" Type="ResourceImageDefault"><File Path="Images/Star.png"/></Resource>
    <Resource Name="Cursor" Type="ResourceImageDefault"><File Path="Images/Cursor.png"/></Resource>
    <Resource Name="Crate" Type="ResourceImageDefault"><File Path="Images/Crate.png"/></Resource>
    <Resource Name="Floor" Type="ResourceImageDefault"><File Path="Images/Floor.png"/></Resource>
    <!-- The yard's hill, made by tools/make-sample-hill.py: earth inside,
         turf along the edges that run within 60 degrees of level, tufts in
         front of them, a knot where two turf edges meet, a cap where a run
         of turf ends. -->
    <Resource Name="HillEarth" Type="ResourceImageDefault"><File Path="Images/HillEarth.png"/></Resource>
    <Resource Name="HillTurf" Type="ResourceImageDefault"><File Path="Images/HillTurf.png"/></Resource>
    <Resource Name="HillTufts" Type="ResourceImageDefault"><File Path="Images/HillTufts.png"/></Resource>
    <Resource Name="HillKnot" Type="ResourceImageDefault"><File Path="Images/HillKnot.png"/></Resource>
    <Resource Name="HillCap" Type="ResourceImageDefault"><File Path="Images/HillCap.png"/></Resource>
    <Resource Name="Hill" Type="ResourceTilePolygon">
        <ImageMap Name="HillEarth"/>
        <TileJunc Image="HillCap"/>
        <Tile MinAngle="-60" MaxAngle="60" Image="HillTurf" JuncImage="HillKnot" ImageBack="HillTufts"/>
    </Resource>
    <Resource Name="Waves" Type="ResourceImageDefault"><File Path="Images/Waves.png"/></Resource>
    <!-- The menu's turning sea: the engine's own wave surface, no file. -->
    <Resource Name="Sea" Type="ResourceMeshNoise"/>
    <!-- The yard's floor: corner tiles made by tools/make-sample-tiles.py, a
         map of corner states ("1" solid) in Maps/Yard.txt. -->
    <Resource Name="YardTiles" Type="ResourceTileSet">
        <TileSet File="Images/Tiles/Floor"/>
        <Tiles Value="2"/>
    </Resource>
    <Resource Name="YardFloor" Type="ResourceTileMap">
        <TileMap File="Maps/Yard.txt"/>
        <ResourceTileSet Name="YardTiles"/>
    </Resource>
    <!-- The frame around the menu's paragraph, made by tools/make-sample-tiles.py. -->
    <Resource Name="MenuFrame" Type="ResourceWindow">
        <Background Image="Images/Frame/Background.png"/>
        <LeftTop Image="Images/Frame/LeftTop.png"/>
        <Top Image="Images/Frame/Top.png"/>
        <RightTop Image="Images/Frame/RightTop.png"/>
        <Right Image="Images/Frame/Right.png"/>
        <RightBottom Image="Images/Frame/RightBottom.png"/>
        <Bottom Image="Images/Frame/Bottom.png"/>
        <LeftBottom Image="Images/Frame/LeftBottom.png"/>
        <Left Image="Images/Frame/Left.png"/>
    </Resource>
    <Resource Name="Hills" Type="ResourceImageDefault"><File Path="Images/Hills.png"/></Resource>
    <!-- Made by tools/make-sample-sounds.py. -->
    <Resource Name="SampleMusic" Type="ResourcePlaylist">
        <File Path="Music/Playlist.xml"/>
    </Resource>
    <Resource Name="Click" Type="ResourceSound">
        <File Path="Sounds/Click.ogg"/>
    </Resource>
    <!-- Made by tools/make-sample-intro.py: the intro's pictures and, in
         the same file, its sound. -->
    <Resource Name="IntroVideo" Type="ResourceVideo">
        <File Path="Videos/Intro.ogv"/>
    </Resource>
    <Resource Name="IntroSound" Type="ResourceSound">
        <File Path="Videos/Intro.ogv"/>
    </Resource>
</DataBlock>
