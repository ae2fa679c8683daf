SQL
CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value);
INSERT INTO prefs VALUES ('FirstTimeComing_1', 0, 'yes'), ('SelectedLevel', 0, 99999999999), ('SFXVol', 1, 1e300), ('team_name', 2, x'00ff'), ('UnlockedPlayer0', 9, 1), ('k', 'int', NULL);
