-- The Punchbook database. Text compares without regard to case; date-times are text in the
-- one form "yyyy-MM-dd HH:mm:ss" (a time of day alone is "1899-12-30 HH:mm:ss").
--
-- The layout this file creates. A change to it raises the number and adds the step that
-- brings existing databases along (schemasteps.cpp); a new database and an upgraded one
-- must end up alike.
-- schema-version: 1

CREATE TABLE userinfo (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    usercode INTEGER NOT NULL,
    name TEXT COLLATE NOCASE,
    pwd TEXT COLLATE NOCASE,
    deptid INTEGER DEFAULT 0,
    cardnum TEXT COLLATE NOCASE,
    opendoor INTEGER DEFAULT 0,
    classid INTEGER DEFAULT 0,
    sex INTEGER DEFAULT 0,
    finger INTEGER DEFAULT 0,
    pay REAL DEFAULT 0,
    groupid INTEGER DEFAULT 0,
    atttype INTEGER DEFAULT 0,
    hpwd INTEGER DEFAULT 0,
    keep INTEGER DEFAULT 0,
    other TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX userinfo_usercode ON userinfo (usercode);

CREATE TABLE Dept (
    Deptid INTEGER PRIMARY KEY AUTOINCREMENT,
    DeptName TEXT COLLATE NOCASE
);

CREATE TABLE FingerClient (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ClientNumber INTEGER NOT NULL,
    ClientName TEXT COLLATE NOCASE NOT NULL,
    LinkMode INTEGER DEFAULT 0,
    IPAddress TEXT COLLATE NOCASE,
    Port INTEGER DEFAULT 0
);
CREATE UNIQUE INDEX FingerClient_ClientNumber ON FingerClient (ClientNumber);
CREATE UNIQUE INDEX FingerClient_ClientName ON FingerClient (ClientName);

CREATE TABLE equser (
    eqnum INTEGER,
    usercode INTEGER,
    userfinger INTEGER DEFAULT 0
);
CREATE INDEX equser_usercode ON equser (usercode);

CREATE TABLE userfinger (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    usercode INTEGER NOT NULL,
    fid INTEGER NOT NULL,
    fdata BLOB
);
CREATE UNIQUE INDEX userfinger_usercode_fid ON userfinger (usercode, fid);

-- A record already stored is refused, so a repeated download never doubles punches; the key
-- is the whole record, as a terminal may log two different records in one second. The
-- unique index also serves the per-employee period queries (Userid, CheckTime prefix).
CREATE TABLE Checkinout (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    Userid INTEGER NOT NULL,
    CheckTime TEXT NOT NULL,
    CheckType INTEGER DEFAULT 0,
    Sensorid INTEGER DEFAULT 0,
    BackCode INTEGER DEFAULT 0,
    WorkCode INTEGER DEFAULT 0,
    OpenDoorFlag INTEGER DEFAULT 0,
    Reason TEXT COLLATE NOCASE
);
CREATE UNIQUE INDEX Checkinout_Record ON Checkinout (Userid, CheckTime, Sensorid, CheckType, BackCode, WorkCode, OpenDoorFlag);
CREATE INDEX Checkinout_CheckTime ON Checkinout (CheckTime);

CREATE TABLE UserLeave (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    Userid INTEGER NOT NULL,
    BeginTime TEXT,
    EndTime TEXT,
    LeaveClassid INTEGER DEFAULT 0,
    Reason TEXT COLLATE NOCASE,
    LeaveTime REAL DEFAULT 0
);
CREATE INDEX UserLeave_Userid ON UserLeave (Userid);

CREATE TABLE Holiday (
    Holidayid INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT COLLATE NOCASE,
    BDate TEXT,
    Days INTEGER DEFAULT 0,
    PerYear INTEGER DEFAULT 0
);

CREATE TABLE Scheduled0 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ClassName TEXT COLLATE NOCASE,
    WeekDay INTEGER DEFAULT 0,
    OverTimeBl INTEGER DEFAULT 0,
    OverTimeHourse REAL DEFAULT 0,
    OverTimeType INTEGER DEFAULT 0,
    WeekendOverTime INTEGER DEFAULT 0,
    Holiday REAL DEFAULT 0,
    Vacation REAL DEFAULT 0,
    Sick REAL DEFAULT 0,
    RegularPayRate REAL DEFAULT 0,
    OverTimePayRate REAL DEFAULT 0,
    RoundClockBL INTEGER DEFAULT 0,
    RoundClock REAL DEFAULT 0,
    DefaultRules INTEGER DEFAULT 0
);

CREATE TABLE Scheduled1 (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    ClassName TEXT COLLATE NOCASE,
    WeekDay INTEGER DEFAULT 0,
    OnDuty TEXT,
    OffDuty TEXT,
    BLRTR INTEGER DEFAULT 0,
    RTR INTEGER DEFAULT 0,
    BlInOvertime INTEGER DEFAULT 0,
    InOvertime INTEGER DEFAULT 0,
    BlOutOverTime INTEGER DEFAULT 0,
    OutOverTime REAL DEFAULT 0,
    BlWeekOverTime REAL DEFAULT 0,
    DefaultRules INTEGER DEFAULT 0
);

-- PWD holds a salted password hash, never the password.
CREATE TABLE LoginAdmin (
    Username TEXT COLLATE NOCASE,
    PWD TEXT
);
