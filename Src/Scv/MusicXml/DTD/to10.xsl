<?xml version="1.0" encoding="UTF-8"?>
<!-- A MusicXML score as version 1.0 holds it: every element and attribute of 1.0 as it stands, the later ones left
     out, and the version attribute 1.0. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" indent="yes" encoding="UTF-8"/>
  <xsl:template match="/score-partwise | /score-timewise">
    <xsl:copy>
      <xsl:copy-of select="@*[name() != 'version']"/>
      <xsl:attribute name="version">1.0</xsl:attribute>
      <xsl:apply-templates/>
    </xsl:copy>
  </xsl:template>
  <!-- Later than 1.0: the print-object attribute of notes and the slash of grace notes. -->
  <xsl:template match="note/@print-object | grace/@slash"/>
  <xsl:template match="@* | node()">
    <xsl:copy>
      <xsl:apply-templates select="@* | node()"/>
    </xsl:copy>
  </xsl:template>
</xsl:stylesheet>
