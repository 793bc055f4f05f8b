<?xml version="1.0" encoding="UTF-8"?>
<DataBlock>
    <!-- Made by tools/make-sample-particles.py: the effects "Sparks" and
         "Smoke", with their textures beside them. -->
    <Resource Name="Effects" Type="ResourceEmitterContainer">
        <File Path="Particles/Effects.plume"/>
        <Folder Path="Particles/"/>
    </Resource>
</DataBlock>
