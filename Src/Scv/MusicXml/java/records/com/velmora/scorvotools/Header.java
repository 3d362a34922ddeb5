package com.velmora.scorvotools;

// The converter's file header with its three version stamps.
public class Header {
    public static class FileVersionInfo {
        public short year, month, day;
        public String modifiedBy = "";
        public int mensorVersion;
        public String application = "", platform = "";
        public int appVersion, fileVersion;
    }

    public String type = "", copyright = "";
    public byte[] status = new byte[4];
    public FileVersionInfo created = new FileVersionInfo(), modified = new FileVersionInfo(),
                           printed = new FileVersionInfo();
    public String title = "", composer = "", userCopyright = "";
    public String encoding = "";
}
