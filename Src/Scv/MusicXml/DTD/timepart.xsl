<?xml version="1.0" encoding="UTF-8"?>
<!-- A timewise MusicXML score turned partwise: each part's measures gathered in the order of the measures. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" indent="yes" encoding="UTF-8"/>
  <xsl:template match="/score-timewise">
    <score-partwise>
      <xsl:copy-of select="@*"/>
      <xsl:copy-of select="*[not(self::measure)]"/>
      <xsl:for-each select="part-list/score-part">
        <xsl:variable name="id" select="@id"/>
        <part id="{$id}">
          <xsl:for-each select="/score-timewise/measure">
            <measure>
              <xsl:copy-of select="@*"/>
              <xsl:copy-of select="part[@id = $id]/*"/>
            </measure>
          </xsl:for-each>
        </part>
      </xsl:for-each>
    </score-partwise>
  </xsl:template>
</xsl:stylesheet>
