-- The rights of the office staff, as the role korvana_office, for the database this is run
-- in (run it as the installing account after korvana.sql, and again after an upgrade that
-- adds tables):
--   mariadb -u admin -p Korvana < server/office-role.sql
-- The program reads and deletes through the stored procedures (which run with the caller's
-- rights) and writes the rows the staff edit with plain INSERT and UPDATE statements, whose
-- checks read the row's columns back. So the role may run every procedure of the database,
-- read, insert and update its tables, and nothing else: no DELETE, no DDL, no other database;
-- the schema version and the views only read.
CREATE ROLE IF NOT EXISTS korvana_office;

DROP PROCEDURE IF EXISTS korvana_grant_office;
DELIMITER //
CREATE PROCEDURE korvana_grant_office()
BEGIN
  DECLARE done INT DEFAULT 0;
  DECLARE t VARCHAR(64);
  DECLARE k VARCHAR(64);
  DECLARE tables CURSOR FOR
    SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES
    WHERE TABLE_SCHEMA = DATABASE() AND TABLE_TYPE IN ('BASE TABLE', 'VIEW');
  DECLARE CONTINUE HANDLER FOR NOT FOUND SET done = 1;
  SET @korvana_db = CONCAT('`', REPLACE(DATABASE(), '`', '``'), '`');
  OPEN tables;
  grants: LOOP
    FETCH tables INTO t, k;
    IF done THEN
      LEAVE grants;
    END IF;
    SET @korvana_grant = CONCAT('GRANT ',
      IF(t = 'schema_version' OR k = 'VIEW', 'SELECT', 'SELECT, INSERT, UPDATE'),
      ' ON ', @korvana_db, '.`', REPLACE(t, '`', '``'), '` TO korvana_office');
    PREPARE g FROM @korvana_grant;
    EXECUTE g;
    DEALLOCATE PREPARE g;
  END LOOP;
  CLOSE tables;
  -- On the database, not on each procedure: an upgrade recreates the procedures.
  SET @korvana_grant = CONCAT('GRANT EXECUTE ON ', @korvana_db, '.* TO korvana_office');
  PREPARE g FROM @korvana_grant;
  EXECUTE g;
  DEALLOCATE PREPARE g;
END//
DELIMITER ;

CALL korvana_grant_office();
DROP PROCEDURE korvana_grant_office;
