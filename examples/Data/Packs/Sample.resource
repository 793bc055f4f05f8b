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
    <Resource Name="Hills" Type="ResourceImageDefault"><File Path="Images/Hills.png"/></Resource>
    <!-- Made by tools/make-sample-sounds.py. -->
    <Resource Name="SampleMusic" Type="ResourcePlaylist">
        <File Path="Music/Playlist.xml"/>
    </Resource>
    <Resource Name="Click" Type="ResourceSound">
        <File Path="Sounds/Click.ogg"/>
    </Resource>
</DataBlock>
