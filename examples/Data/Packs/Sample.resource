<?xml version="1.0" encoding="UTF-8"?>
<DataBlock>
    <!-- Made by tools/make-sample-font.py. -->
    <Resource Name="SampleFont" Type="ResourceFont">
        <Fontdef Path="Fonts/Sample.fontdef"/>
        <Image Path="Fonts/Sample.png"/>
        <OutlineImage Path="Fonts/SampleOutline.png"/>
    </Resource>
</DataBlock>
