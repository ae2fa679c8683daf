SQL
CREATE TABLE prefs (key TEXT, kind INTEGER, value INTEGER, extra TEXT NOT NULL);
CREATE TABLE other (a, b);
PRAGMA user_version = 7;
