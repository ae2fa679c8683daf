SQL
CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);
PRAGMA user_version = 1;
INSERT INTO prefs VALUES ('TotalCoinsEarned', 0, 5000), ('team_name', 2, 'Owls'), ('SFXVol', 1, 0.5);
