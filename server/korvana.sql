-- Korvana: tables and stored procedures of the firm's database.
--
-- Installs into the current database:  mariadb Korvana < server/korvana.sql
-- Safe to run again on an installed database: tables are created only when missing (no
-- row is touched), procedures are dropped and created anew, and the schema version row is
-- kept. Plain SQL that MariaDB 10.11 and MySQL 8 both run.
--
-- Conventions
--  * Every key is an INT AUTO_INCREMENT primary key named after its entity; keys are
--    opaque (a cluster hands them out with offsets).
--  * Rows are never removed: Del* procedures set IsDeleted = 1 on the row and on every row
--    below it, and Get* procedures return live rows only, in a stable order.
--  * Read procedures select key and written columns straight from the key's table, so the
--    result metadata names that table as their origin and the client can write rows back.
--    Joined columns come through LEFT JOINs and are never written back.
--  * Every non-key column is nullable or has a default: a row posted empty is storable.
--  * Procedure parameters carry a "p" prefix so that they never shadow a column name.
--  * No procedure keeps state between calls (no user variables, no temporary tables).

SET NAMES utf8mb4;
-- Procedures run with the sql_mode they were created under; make it the same everywhere.
SET SESSION sql_mode = 'ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION';

-- ------------------------------------------------------------------------------ tables

CREATE TABLE IF NOT EXISTS `schema_version` (
  `SchemaVersionId` INT NOT NULL,
  `version` INT NOT NULL,
  PRIMARY KEY (`SchemaVersionId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One row, set to the first release here and moved on at the end of the script.
INSERT IGNORE INTO `schema_version` (`SchemaVersionId`, `version`) VALUES (1, 1);

CREATE TABLE IF NOT EXISTS `window_group` (
  `WindowGroupId` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(45) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`WindowGroupId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `window` (
  `WindowId` INT NOT NULL AUTO_INCREMENT,
  `WindowGroupId` INT NULL,
  `WindowImage` LONGBLOB NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`WindowId`),
  KEY `ix_WindowGroupId` (`WindowGroupId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `window_type` (
  `WindowTypeId` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(75) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`WindowTypeId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `window_profile` (
  `WindowProfileId` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(25) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`WindowProfileId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `size_position` (
  `SizePositionId` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(75) NULL,
  `xpos` INT NULL,
  `ox` TINYINT(1) NULL DEFAULT 0,
  `ypos` INT NULL,
  `oy` TINYINT(1) NULL DEFAULT 0,
  `angle` INT NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`SizePositionId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `window_group_size_position` (
  `WindowGroupSizePositionId` INT NOT NULL AUTO_INCREMENT,
  `WindowGroupId` INT NULL,
  `SizePositionId` INT NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`WindowGroupSizePositionId`),
  KEY `ix_WindowGroupId` (`WindowGroupId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `material` (
  `MaterialId` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(75) NULL,
  `IsMaterial` TINYINT(1) NULL DEFAULT 0,
  `IsPodokonnik` TINYINT(1) NULL DEFAULT 0,
  `IsOtliv` TINYINT(1) NULL DEFAULT 0,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`MaterialId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `window_option` (
  `WindowOptionId` INT NOT NULL AUTO_INCREMENT,
  `MaterialId` INT NULL,
  `OptionImage` LONGBLOB NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`WindowOptionId`),
  KEY `ix_MaterialId` (`MaterialId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `otliv_group` (
  `OtlivGroupId` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(75) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`OtlivGroupId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `otliv` (
  `OtlivId` INT NOT NULL AUTO_INCREMENT,
  `OtlivGroupId` INT NULL,
  `OtlivImage` LONGBLOB NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`OtlivId`),
  KEY `ix_OtlivGroupId` (`OtlivGroupId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `otliv_group_size_position` (
  `OtlivGroupSizePositionId` INT NOT NULL AUTO_INCREMENT,
  `OtlivGroupId` INT NULL,
  `SizePositionId` INT NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`OtlivGroupSizePositionId`),
  KEY `ix_OtlivGroupId` (`OtlivGroupId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `Office` (
  `OfficeId` INT NOT NULL AUTO_INCREMENT,
  `Name` VARCHAR(25) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`OfficeId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `apartment_planning` (
  `ApartmentPlanningId` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(25) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ApartmentPlanningId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `client` (
  `ClientId` INT NOT NULL AUTO_INCREMENT,
  `FirstName` VARCHAR(25) NULL,
  `SecondName` VARCHAR(25) NULL,
  `LastName` VARCHAR(25) NULL,
  `Street` VARCHAR(25) NULL,
  `Home` VARCHAR(6) NULL,
  `Apartment` VARCHAR(6) NULL,
  `Entrance` VARCHAR(3) NULL,
  `FLOOR` VARCHAR(6) NULL,
  `PhoneHome` TEXT NULL,
  `PhoneMobile` TEXT NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ClientId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `workman_group` (
  `WorkmanGroupId` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(75) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`WorkmanGroupId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `workman` (
  `WorkmanId` INT NOT NULL AUTO_INCREMENT,
  `WorkmanGroupId` INT NULL,
  `FirstName` VARCHAR(25) NULL,
  `SecondName` VARCHAR(25) NULL,
  `LastName` VARCHAR(25) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`WorkmanId`),
  KEY `ix_WorkmanGroupId` (`WorkmanGroupId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `money_operation` (
  `MoneyOperationId` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(75) NULL,
  `IsGeneral` TINYINT(1) NULL DEFAULT 0,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`MoneyOperationId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `report` (
  `ReportId` INT NOT NULL AUTO_INCREMENT,
  `Name` VARCHAR(25) NULL,
  `FileName` VARCHAR(25) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ReportId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `operation_param_color` (
  `OperationParamColorId` INT NOT NULL AUTO_INCREMENT,
  `Name` VARCHAR(25) NULL,
  `FontColor` VARCHAR(15) NULL,
  `BGColor` VARCHAR(15) NULL,
  `IsVisibled` TINYINT(1) NULL DEFAULT 0,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`OperationParamColorId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `agreement` (
  `AgreementId` INT NOT NULL AUTO_INCREMENT,
  `ClientId` INT NULL,
  `WorkmanId` INT NULL,
  `OfficeId` INT NULL,
  `ApartmentPlanningId` INT NULL,
  `IsSelected` TINYINT(1) NULL DEFAULT 0,
  `Number` VARCHAR(25) NULL,
  `summa` DOUBLE NULL,
  `AData` DATE NULL,
  `DataFolder` DATE NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AgreementId`),
  KEY `ix_AData` (`AData`),
  KEY `ix_ClientId` (`ClientId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `agreement_payment` (
  `AgreementPaymentId` INT NOT NULL AUTO_INCREMENT,
  `AgreementId` INT NULL,
  `summa` DOUBLE NULL,
  `AData` DATE NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AgreementPaymentId`),
  KEY `ix_AgreementId` (`AgreementId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `agreement_window` (
  `AgreementWindowId` INT NOT NULL AUTO_INCREMENT,
  `AgreementId` INT NULL,
  `WindowId` INT NULL,
  `WindowTypeId` INT NULL,
  `WindowProfileId` INT NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AgreementWindowId`),
  KEY `ix_AgreementId` (`AgreementId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `agreement_window_size_position` (
  `AgreementWindowSizePositionId` INT NOT NULL AUTO_INCREMENT,
  `AgreementWindowId` INT NULL,
  `SizePositionId` INT NULL,
  `value` VARCHAR(20) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AgreementWindowSizePositionId`),
  KEY `ix_AgreementWindowId` (`AgreementWindowId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `agreement_window_material` (
  `AgreementWindowMaterialId` INT NOT NULL AUTO_INCREMENT,
  `AgreementWindowId` INT NULL,
  `MaterialId` INT NULL,
  `value` VARCHAR(15) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AgreementWindowMaterialId`),
  KEY `ix_AgreementWindowId` (`AgreementWindowId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `agreement_workman` (
  `AgreementWorkmanId` INT NOT NULL AUTO_INCREMENT,
  `AgreementId` INT NULL,
  `WorkmanId` INT NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AgreementWorkmanId`),
  KEY `ix_AgreementId` (`AgreementId`),
  KEY `ix_WorkmanId` (`WorkmanId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `agreement_window_option` (
  `AgreementWindowOptionId` INT NOT NULL AUTO_INCREMENT,
  `AgreementWindowId` INT NULL,
  `AgreementWindowMaterialId` INT NULL,
  `WindowOptionId` INT NULL,
  `xpos` INT NULL,
  `ypos` INT NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AgreementWindowOptionId`),
  KEY `ix_AgreementWindowId` (`AgreementWindowId`),
  KEY `ix_AgreementWindowMaterialId` (`AgreementWindowMaterialId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `agreement_window_otliv` (
  `AgreementWindowOtlivId` INT NOT NULL AUTO_INCREMENT,
  `AgreementWindowId` INT NULL,
  `OtlivId` INT NULL,
  `amount` INT NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AgreementWindowOtlivId`),
  KEY `ix_AgreementWindowId` (`AgreementWindowId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `agreement_window_otliv_size_position` (
  `AgreementWindowOtlivSizePositionId` INT NOT NULL AUTO_INCREMENT,
  `AgreementWindowOtlivId` INT NULL,
  `SizePositionId` INT NULL,
  `value` VARCHAR(45) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AgreementWindowOtlivSizePositionId`),
  KEY `ix_AgreementWindowOtlivId` (`AgreementWindowOtlivId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `agreement_operation_param_color` (
  `AgreementOperationParamColorId` INT NOT NULL AUTO_INCREMENT,
  `AgreementId` INT NULL,
  `OperationParamColorId` INT NULL,
  `IsFinished` TINYINT(1) NULL DEFAULT 0,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AgreementOperationParamColorId`),
  KEY `ix_AgreementId` (`AgreementId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `agreement_window_operation_param_color` (
  `AgreementWindowOperationParamColorId` INT NOT NULL AUTO_INCREMENT,
  `AgreementWindowId` INT NULL,
  `OperationParamColorId` INT NULL,
  `IsFinished` TINYINT(1) NULL DEFAULT 0,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AgreementWindowOperationParamColorId`),
  KEY `ix_AgreementWindowId` (`AgreementWindowId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `apartment_window_material` (
  `ApartmentWindowMaterialId` INT NOT NULL AUTO_INCREMENT,
  `ApartmentPlanningId` INT NULL,
  `WindowGroupId` INT NULL,
  `MaterialId` INT NULL,
  `value` DOUBLE NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ApartmentWindowMaterialId`),
  KEY `ix_ApartmentPlanningId_WindowGroupId` (`ApartmentPlanningId`, `WindowGroupId`),
  KEY `ix_WindowGroupId` (`WindowGroupId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `apartment_window_workman_salary` (
  `ApartmentWindowWorkmanSalaryId` INT NOT NULL AUTO_INCREMENT,
  `ApartmentPlanningId` INT NULL,
  `WindowGroupId` INT NULL,
  `WorkmanGroupId` INT NULL,
  `value` DOUBLE NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`ApartmentWindowWorkmanSalaryId`),
  KEY `ix_WorkmanGroupId_ApartmentPlanningId_WindowGroupId` (`WorkmanGroupId`, `ApartmentPlanningId`, `WindowGroupId`),
  KEY `ix_WindowGroupId` (`WindowGroupId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `workman_consuption` (
  `WorkmanConsuptionId` INT NOT NULL AUTO_INCREMENT,
  `WorkmanId` INT NULL,
  `MoneyOperationId` INT NULL,
  `summa` DOUBLE NULL,
  `AData` DATE NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`WorkmanConsuptionId`),
  KEY `ix_WorkmanId` (`WorkmanId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

CREATE TABLE IF NOT EXISTS `advertisment_money` (
  `AdvertismentMoneyId` INT NOT NULL AUTO_INCREMENT,
  `AgreementId` INT NULL,
  `summa` DOUBLE NULL,
  `AData` DATE NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AdvertismentMoneyId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Where the customers come from (newspaper, radio, a recommendation): a sum spent on
-- advertising goes to a channel and, if it was spent for one, to an office; a contract
-- records the channel its customer came through (the columns are added below with the
-- other columns of ours; rows stored before them have no channel).
CREATE TABLE IF NOT EXISTS `advert_channel` (
  `AdvertChannelId` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(45) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AdvertChannelId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;


-- ------------------------------------------------------------------------ indexes added
-- Indexes that came after the tables: added where missing, so that a re-run (or an upgrade
-- of an older database) finds them in place. The salary summary walks a period's contracts,
-- their workmen and their windows through these alone, without reading the rows; the salary
-- detail finds a workman's contracts the same way.

DELIMITER $$
DROP PROCEDURE IF EXISTS `KorvanaAddIndex`$$
CREATE PROCEDURE `KorvanaAddIndex`(IN pTable VARCHAR(64), IN pIndex VARCHAR(64),
                                   IN pColumns VARCHAR(255))
SQL SECURITY INVOKER
BEGIN
  IF NOT EXISTS (SELECT 1 FROM information_schema.STATISTICS s
                  WHERE s.TABLE_SCHEMA = DATABASE() AND s.TABLE_NAME = pTable
                    AND s.INDEX_NAME = pIndex) THEN
    SET @korvana_ddl = CONCAT('ALTER TABLE `', pTable, '` ADD KEY `', pIndex, '` (', pColumns, ')');
    PREPARE korvana_stmt FROM @korvana_ddl;
    EXECUTE korvana_stmt;
    DEALLOCATE PREPARE korvana_stmt;
    SET @korvana_ddl = NULL;
  END IF;
END$$
DELIMITER ;

CALL KorvanaAddIndex('agreement', 'ix_AData_IsDeleted', '`AData`, `IsDeleted`, `ApartmentPlanningId`');
CALL KorvanaAddIndex('agreement_workman', 'ix_AgreementId_IsDeleted', '`AgreementId`, `IsDeleted`, `WorkmanId`');
CALL KorvanaAddIndex('agreement_window', 'ix_AgreementId_IsDeleted', '`AgreementId`, `IsDeleted`, `WindowId`');
CALL KorvanaAddIndex('agreement_workman', 'ix_WorkmanId_IsDeleted', '`WorkmanId`, `IsDeleted`, `AgreementId`');
-- (KorvanaAddIndex stays for the indexes on columns of our own, added further down.)

-- ------------------------------------------------------------------------------ row tokens

-- Every table the client inserts rows into carries the client's token of each new row
-- (unique, NULL for rows stored otherwise). After a connection lost while an insert was
-- under way, the client finds by it whether its row was stored, and never stores it twice.
-- Added to installed tables on a re-run; the read procedures do not return it.
DROP PROCEDURE IF EXISTS `korvana_add_row_token`;
DELIMITER $$
CREATE PROCEDURE `korvana_add_row_token`(IN pTable VARCHAR(64))
BEGIN
  IF NOT EXISTS (SELECT 1 FROM information_schema.COLUMNS
                  WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = pTable
                    AND COLUMN_NAME = 'RowToken') THEN
    SET @korvana_ddl = CONCAT('ALTER TABLE `', pTable,
                              '` ADD COLUMN `RowToken` BINARY(16) NULL,',
                              ' ADD UNIQUE KEY `ux_RowToken` (`RowToken`)');
    PREPARE korvana_stmt FROM @korvana_ddl;
    EXECUTE korvana_stmt;
    DEALLOCATE PREPARE korvana_stmt;
    SET @korvana_ddl = NULL;
  END IF;
END$$
DELIMITER ;
CALL `korvana_add_row_token`('window_group');
CALL `korvana_add_row_token`('window');
CALL `korvana_add_row_token`('window_type');
CALL `korvana_add_row_token`('window_profile');
CALL `korvana_add_row_token`('size_position');
CALL `korvana_add_row_token`('window_group_size_position');
CALL `korvana_add_row_token`('material');
CALL `korvana_add_row_token`('window_option');
CALL `korvana_add_row_token`('otliv_group');
CALL `korvana_add_row_token`('otliv');
CALL `korvana_add_row_token`('otliv_group_size_position');
CALL `korvana_add_row_token`('Office');
CALL `korvana_add_row_token`('apartment_planning');
CALL `korvana_add_row_token`('client');
CALL `korvana_add_row_token`('workman_group');
CALL `korvana_add_row_token`('workman');
CALL `korvana_add_row_token`('money_operation');
CALL `korvana_add_row_token`('report');
CALL `korvana_add_row_token`('operation_param_color');
CALL `korvana_add_row_token`('agreement');
CALL `korvana_add_row_token`('agreement_payment');
CALL `korvana_add_row_token`('agreement_window');
CALL `korvana_add_row_token`('agreement_window_size_position');
CALL `korvana_add_row_token`('agreement_window_material');
CALL `korvana_add_row_token`('agreement_workman');
CALL `korvana_add_row_token`('agreement_window_option');
CALL `korvana_add_row_token`('agreement_window_otliv');
CALL `korvana_add_row_token`('agreement_window_otliv_size_position');
CALL `korvana_add_row_token`('agreement_operation_param_color');
CALL `korvana_add_row_token`('agreement_window_operation_param_color');
CALL `korvana_add_row_token`('apartment_window_material');
CALL `korvana_add_row_token`('apartment_window_workman_salary');
CALL `korvana_add_row_token`('workman_consuption');
CALL `korvana_add_row_token`('advertisment_money');
CALL `korvana_add_row_token`('advert_channel');
DROP PROCEDURE `korvana_add_row_token`;

-- ------------------------------------------------------------------------ prices (ours)
-- The firm's price lists and prices, and what each contract window was priced at. Tables of
-- our own beside the given ones; a firm that enters no price list never reads them.

-- A manufacturer's price list: from ValidFrom on it prices the windows of one profile,
-- optionally only of one kind and one type. Scheme 1: a table of widths across and heights
-- down (price_list_cell); 2: AreaPrice per square metre, at least MinArea square metres.
-- Rounding 1: a size between nodes takes the next larger node; 2: interpolated between
-- the nodes around it.
CREATE TABLE IF NOT EXISTS `price_list` (
  `PriceListId` INT NOT NULL AUTO_INCREMENT,
  `name` VARCHAR(75) NULL,
  `ValidFrom` DATE NULL,
  `Scheme` TINYINT NULL DEFAULT 1,
  `Rounding` TINYINT NULL DEFAULT 1,
  `WindowProfileId` INT NULL,
  `WindowGroupId` INT NULL,
  `WindowTypeId` INT NULL,
  `AreaPrice` DOUBLE NULL,
  `MinArea` DOUBLE NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  `RowToken` BINARY(16) NULL,
  PRIMARY KEY (`PriceListId`),
  UNIQUE KEY `ux_RowToken` (`RowToken`),
  KEY `ix_WindowProfileId` (`WindowProfileId`, `IsDeleted`, `ValidFrom`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- One price of a table list: the window of this width and height, in millimetres.
CREATE TABLE IF NOT EXISTS `price_list_cell` (
  `PriceListCellId` INT NOT NULL AUTO_INCREMENT,
  `PriceListId` INT NULL,
  `Width` INT NULL,
  `Height` INT NULL,
  `price` DOUBLE NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`PriceListCellId`),
  KEY `ix_PriceListId_Width` (`PriceListId`, `IsDeleted`, `Width`, `Height`),
  KEY `ix_PriceListId_Height` (`PriceListId`, `IsDeleted`, `Height`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The price of a material or option per its unit (шт, м, м², комплект).
CREATE TABLE IF NOT EXISTS `material_price` (
  `MaterialPriceId` INT NOT NULL AUTO_INCREMENT,
  `MaterialId` INT NULL,
  `price` DOUBLE NULL,
  `Unit` VARCHAR(10) NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  `RowToken` BINARY(16) NULL,
  PRIMARY KEY (`MaterialPriceId`),
  UNIQUE KEY `ux_RowToken` (`RowToken`),
  KEY `ix_MaterialId` (`MaterialId`, `IsDeleted`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The price of a metre of drip edge of a kind.
CREATE TABLE IF NOT EXISTS `otliv_group_price` (
  `OtlivGroupPriceId` INT NOT NULL AUTO_INCREMENT,
  `OtlivGroupId` INT NULL,
  `price` DOUBLE NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  `RowToken` BINARY(16) NULL,
  PRIMARY KEY (`OtlivGroupPriceId`),
  UNIQUE KEY `ux_RowToken` (`RowToken`),
  KEY `ix_OtlivGroupId` (`OtlivGroupId`, `IsDeleted`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The installation of one window of a kind in an apartment of a planning.
CREATE TABLE IF NOT EXISTS `installation_price` (
  `InstallationPriceId` INT NOT NULL AUTO_INCREMENT,
  `WindowGroupId` INT NULL,
  `ApartmentPlanningId` INT NULL,
  `price` DOUBLE NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  `RowToken` BINARY(16) NULL,
  PRIMARY KEY (`InstallationPriceId`),
  UNIQUE KEY `ux_RowToken` (`RowToken`),
  KEY `ix_WindowGroupId` (`WindowGroupId`, `ApartmentPlanningId`, `IsDeleted`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- The firm's settings of prices: one row, the markup in percent on every price.
CREATE TABLE IF NOT EXISTS `price_setting` (
  `PriceSettingId` INT NOT NULL,
  `Markup` DOUBLE NULL,
  PRIMARY KEY (`PriceSettingId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;
INSERT IGNORE INTO `price_setting` (`PriceSettingId`, `Markup`) VALUES (1, 0);

-- The agreed price of a contract window, line by line, as it was priced: once a window has
-- lines here its price no longer follows the lists or the catalog prices. Kind 1 the window
-- by its list (with the list used), 2 a material or option, 3 a drip edge, 4 installation.
CREATE TABLE IF NOT EXISTS `agreement_window_price` (
  `AgreementWindowPriceId` INT NOT NULL AUTO_INCREMENT,
  `AgreementId` INT NULL,
  `AgreementWindowId` INT NULL,
  `Kind` TINYINT NULL,
  `Seq` INT NULL,
  `name` VARCHAR(200) NULL,
  `quantity` DOUBLE NULL,
  `Unit` VARCHAR(10) NULL,
  `price` DOUBLE NULL,
  `amount` DOUBLE NULL,
  `PriceListId` INT NULL,
  `PriceDate` DATE NULL,
  `PricedAt` DATETIME NULL,
  `IsDeleted` TINYINT(1) NOT NULL DEFAULT 0,
  PRIMARY KEY (`AgreementWindowPriceId`),
  KEY `ix_AgreementId` (`AgreementId`, `IsDeleted`, `AgreementWindowId`),
  KEY `ix_AgreementWindowId` (`AgreementWindowId`, `IsDeleted`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- ------------------------------------------------------------- columns added for prices
-- Nullable columns of our own, added where missing (a re-run or an upgrade finds them in
-- place); the given read procedures do not return them, or return them after their own.
-- Those of a contract's price are read and written by the price procedures alone.
--  * The mark of a kind's position as what the window is priced and listed by:
--    1 the window's width, 2 its height (window kinds), 3 a drip edge's length.
--  * The advertising channel of a contract, and of a sum spent on advertising with the
--    office it was spent for (the summary and the advertising window).
DROP PROCEDURE IF EXISTS `korvana_add_column`;
DELIMITER $$
CREATE PROCEDURE `korvana_add_column`(IN pTable VARCHAR(64), IN pColumn VARCHAR(64),
                                      IN pDefinition VARCHAR(255))
BEGIN
  IF NOT EXISTS (SELECT 1 FROM information_schema.COLUMNS
                  WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = pTable
                    AND COLUMN_NAME = pColumn) THEN
    SET @korvana_ddl = CONCAT('ALTER TABLE `', pTable, '` ADD COLUMN `', pColumn, '` ',
                              pDefinition);
    PREPARE korvana_stmt FROM @korvana_ddl;
    EXECUTE korvana_stmt;
    DEALLOCATE PREPARE korvana_stmt;
    SET @korvana_ddl = NULL;
  END IF;
END$$
DELIMITER ;

CALL `korvana_add_column`('window_group_size_position', 'Measure', 'TINYINT NULL');
CALL `korvana_add_column`('otliv_group_size_position', 'Measure', 'TINYINT NULL');
-- A contract's discount in percent, and the date whose lists price its windows once it was
-- priced again (NULL: its own date).
CALL `korvana_add_column`('agreement', 'Discount', 'DOUBLE NULL');
CALL `korvana_add_column`('agreement', 'PriceDate', 'DATE NULL');
CALL `korvana_add_column`('agreement', 'AdvertChannelId', 'INT NULL');
CALL `korvana_add_column`('advertisment_money', 'AdvertChannelId', 'INT NULL');
CALL `korvana_add_column`('advertisment_money', 'OfficeId', 'INT NULL');
DROP PROCEDURE `korvana_add_column`;

-- The summary sums a period's advertising money by channel and office, its contracts by
-- month, office and channel, and what was paid on them, from these indexes alone.
CALL KorvanaAddIndex('advertisment_money', 'ix_AData_IsDeleted', '`AData`, `IsDeleted`');
CALL KorvanaAddIndex('agreement', 'ix_AData_Summary',
                     '`AData`, `IsDeleted`, `OfficeId`, `AdvertChannelId`, `summa`');
CALL KorvanaAddIndex('agreement_payment', 'ix_AgreementId_IsDeleted',
                     '`AgreementId`, `IsDeleted`, `summa`');
DROP PROCEDURE `KorvanaAddIndex`;

-- What a contract window measures by its kind's marks, and a drip edge's length: the text
-- typed, and its number where it is one (a decimal comma or point; NULL otherwise, or
-- where the kind has no such mark). Read by the price and by the lists of windows.
-- One level over the tables, with no derived table inside, so that the server merges it
-- into a query and reads only the windows that query asks for.
CREATE OR REPLACE SQL SECURITY INVOKER VIEW `korvana_window_measure` AS
SELECT aw.`AgreementWindowId`, aw.`AgreementId`, w.`WindowGroupId`,
       (SELECT v.`value` FROM `agreement_window_size_position` v
                  JOIN `window_group_size_position` g
                    ON g.`SizePositionId` = v.`SizePositionId` AND g.`IsDeleted` = 0
                   AND g.`WindowGroupId` = w.`WindowGroupId` AND g.`Measure` = 1
                 WHERE v.`AgreementWindowId` = aw.`AgreementWindowId` AND v.`IsDeleted` = 0
                 ORDER BY v.`AgreementWindowSizePositionId` LIMIT 1) AS `WidthValue`,
       CASE WHEN REPLACE(TRIM((SELECT v.`value` FROM `agreement_window_size_position` v
                  JOIN `window_group_size_position` g
                    ON g.`SizePositionId` = v.`SizePositionId` AND g.`IsDeleted` = 0
                   AND g.`WindowGroupId` = w.`WindowGroupId` AND g.`Measure` = 1
                 WHERE v.`AgreementWindowId` = aw.`AgreementWindowId` AND v.`IsDeleted` = 0
                 ORDER BY v.`AgreementWindowSizePositionId` LIMIT 1)), ',', '.')
             REGEXP '^[0-9]{1,9}([.][0-9]{1,3})?$'
       THEN CAST(REPLACE(TRIM((SELECT v.`value` FROM `agreement_window_size_position` v
                  JOIN `window_group_size_position` g
                    ON g.`SizePositionId` = v.`SizePositionId` AND g.`IsDeleted` = 0
                   AND g.`WindowGroupId` = w.`WindowGroupId` AND g.`Measure` = 1
                 WHERE v.`AgreementWindowId` = aw.`AgreementWindowId` AND v.`IsDeleted` = 0
                 ORDER BY v.`AgreementWindowSizePositionId` LIMIT 1)), ',', '.') AS DECIMAL(12,3)) END AS `Width`,
       (SELECT v.`value` FROM `agreement_window_size_position` v
                  JOIN `window_group_size_position` g
                    ON g.`SizePositionId` = v.`SizePositionId` AND g.`IsDeleted` = 0
                   AND g.`WindowGroupId` = w.`WindowGroupId` AND g.`Measure` = 2
                 WHERE v.`AgreementWindowId` = aw.`AgreementWindowId` AND v.`IsDeleted` = 0
                 ORDER BY v.`AgreementWindowSizePositionId` LIMIT 1) AS `HeightValue`,
       CASE WHEN REPLACE(TRIM((SELECT v.`value` FROM `agreement_window_size_position` v
                  JOIN `window_group_size_position` g
                    ON g.`SizePositionId` = v.`SizePositionId` AND g.`IsDeleted` = 0
                   AND g.`WindowGroupId` = w.`WindowGroupId` AND g.`Measure` = 2
                 WHERE v.`AgreementWindowId` = aw.`AgreementWindowId` AND v.`IsDeleted` = 0
                 ORDER BY v.`AgreementWindowSizePositionId` LIMIT 1)), ',', '.')
             REGEXP '^[0-9]{1,9}([.][0-9]{1,3})?$'
       THEN CAST(REPLACE(TRIM((SELECT v.`value` FROM `agreement_window_size_position` v
                  JOIN `window_group_size_position` g
                    ON g.`SizePositionId` = v.`SizePositionId` AND g.`IsDeleted` = 0
                   AND g.`WindowGroupId` = w.`WindowGroupId` AND g.`Measure` = 2
                 WHERE v.`AgreementWindowId` = aw.`AgreementWindowId` AND v.`IsDeleted` = 0
                 ORDER BY v.`AgreementWindowSizePositionId` LIMIT 1)), ',', '.') AS DECIMAL(12,3)) END AS `Height`,
       EXISTS (SELECT 1 FROM `window_group_size_position` g
                WHERE g.`WindowGroupId` = w.`WindowGroupId` AND g.`IsDeleted` = 0
                  AND g.`Measure` = 1) AS `HasWidthMark`,
       EXISTS (SELECT 1 FROM `window_group_size_position` g
                WHERE g.`WindowGroupId` = w.`WindowGroupId` AND g.`IsDeleted` = 0
                  AND g.`Measure` = 2) AS `HasHeightMark`
  FROM `agreement_window` aw
  LEFT JOIN `window` w ON w.`WindowId` = aw.`WindowId`
 WHERE aw.`IsDeleted` = 0;

CREATE OR REPLACE SQL SECURITY INVOKER VIEW `korvana_otliv_measure` AS
SELECT o.`AgreementWindowOtlivId`, o.`AgreementWindowId`, d.`OtlivGroupId`,
       (SELECT v.`value` FROM `agreement_window_otliv_size_position` v
                  JOIN `otliv_group_size_position` g
                    ON g.`SizePositionId` = v.`SizePositionId` AND g.`IsDeleted` = 0
                   AND g.`OtlivGroupId` = d.`OtlivGroupId` AND g.`Measure` = 3
                 WHERE v.`AgreementWindowOtlivId` = o.`AgreementWindowOtlivId`
                   AND v.`IsDeleted` = 0
                 ORDER BY v.`AgreementWindowOtlivSizePositionId` LIMIT 1) AS `LengthValue`,
       CASE WHEN REPLACE(TRIM((SELECT v.`value` FROM `agreement_window_otliv_size_position` v
                  JOIN `otliv_group_size_position` g
                    ON g.`SizePositionId` = v.`SizePositionId` AND g.`IsDeleted` = 0
                   AND g.`OtlivGroupId` = d.`OtlivGroupId` AND g.`Measure` = 3
                 WHERE v.`AgreementWindowOtlivId` = o.`AgreementWindowOtlivId`
                   AND v.`IsDeleted` = 0
                 ORDER BY v.`AgreementWindowOtlivSizePositionId` LIMIT 1)), ',', '.')
             REGEXP '^[0-9]{1,9}([.][0-9]{1,3})?$'
       THEN CAST(REPLACE(TRIM((SELECT v.`value` FROM `agreement_window_otliv_size_position` v
                  JOIN `otliv_group_size_position` g
                    ON g.`SizePositionId` = v.`SizePositionId` AND g.`IsDeleted` = 0
                   AND g.`OtlivGroupId` = d.`OtlivGroupId` AND g.`Measure` = 3
                 WHERE v.`AgreementWindowOtlivId` = o.`AgreementWindowOtlivId`
                   AND v.`IsDeleted` = 0
                 ORDER BY v.`AgreementWindowOtlivSizePositionId` LIMIT 1)), ',', '.') AS DECIMAL(12,3)) END AS `Length`
  FROM `agreement_window_otliv` o
  LEFT JOIN `otliv` d ON d.`OtlivId` = o.`OtlivId`
 WHERE o.`IsDeleted` = 0;

-- What prices a contract window today, as the lists and catalog prices stand, at the date
-- its contract is priced at (PriceDate once repriced, else the contract's date): the list
-- that holds for its profile (one narrowed to its kind and type first, then the latest),
-- its measured width and height, and the table's nodes around them.
CREATE OR REPLACE SQL SECURITY INVOKER VIEW `korvana_price_window` AS
SELECT x.*, pl.`name` AS `PriceListName`, pl.`Scheme`, pl.`Rounding`, pl.`AreaPrice`,
       pl.`MinArea`,
       (SELECT MAX(c.`Width`) FROM `price_list_cell` c
         WHERE c.`PriceListId` = x.`PriceListId` AND c.`IsDeleted` = 0
           AND c.`Width` <= x.`Width`) AS `W0`,
       (SELECT MIN(c.`Width`) FROM `price_list_cell` c
         WHERE c.`PriceListId` = x.`PriceListId` AND c.`IsDeleted` = 0
           AND c.`Width` >= x.`Width`) AS `W1`,
       (SELECT MAX(c.`Height`) FROM `price_list_cell` c
         WHERE c.`PriceListId` = x.`PriceListId` AND c.`IsDeleted` = 0
           AND c.`Height` <= x.`Height`) AS `H0`,
       (SELECT MIN(c.`Height`) FROM `price_list_cell` c
         WHERE c.`PriceListId` = x.`PriceListId` AND c.`IsDeleted` = 0
           AND c.`Height` >= x.`Height`) AS `H1`
  FROM (SELECT m.`AgreementWindowId`, m.`AgreementId`, m.`WindowGroupId`, aw.`WindowTypeId`,
               aw.`WindowProfileId`, a.`ApartmentPlanningId`, a.`AData`, m.`WidthValue`, m.`Width`,
               m.`HeightValue`, m.`Height`, m.`HasWidthMark`, m.`HasHeightMark`,
               COALESCE(a.`PriceDate`, a.`AData`, CURDATE()) AS `PriceDate`,
               (SELECT pl.`PriceListId` FROM `price_list` pl
                 WHERE pl.`IsDeleted` = 0 AND pl.`WindowProfileId` = aw.`WindowProfileId`
                   AND (pl.`WindowGroupId` IS NULL OR pl.`WindowGroupId` = m.`WindowGroupId`)
                   AND (pl.`WindowTypeId` IS NULL OR pl.`WindowTypeId` = aw.`WindowTypeId`)
                   AND pl.`ValidFrom` <= COALESCE(a.`PriceDate`, a.`AData`, CURDATE())
                 ORDER BY (pl.`WindowGroupId` IS NOT NULL) + (pl.`WindowTypeId` IS NOT NULL) DESC,
                          pl.`ValidFrom` DESC, pl.`PriceListId` DESC
                 LIMIT 1) AS `PriceListId`
          FROM `korvana_window_measure` m
          JOIN `agreement_window` aw ON aw.`AgreementWindowId` = m.`AgreementWindowId`
          JOIN `agreement` a ON a.`AgreementId` = m.`AgreementId` AND a.`IsDeleted` = 0) x
  LEFT JOIN `price_list` pl ON pl.`PriceListId` = x.`PriceListId`;

-- The window's own price by its list, before the markup (NULL with the reason in Problem).
-- A size below the table's first node takes that node; beyond its last one it is refused.
CREATE OR REPLACE SQL SECURITY INVOKER VIEW `korvana_price_window_base` AS
SELECT n.*,
       CASE
         WHEN n.`WindowProfileId` IS NULL THEN 'Не выбран профиль окна'
         WHEN n.`PriceListId` IS NULL THEN
           CONCAT('Нет прайс-листа для профиля «', COALESCE(wp.`name`, ''), '» на ',
                  DATE_FORMAT(n.`PriceDate`, '%d.%m.%Y'))
         WHEN NOT (n.`HasWidthMark` AND n.`HasHeightMark`) THEN
           CONCAT('У вида окна «', COALESCE(wg.`name`, ''),
                  '» не отмечены ширина и высота (Виды окон - Размеры позиции): ',
                  'окно не считается по прайс-листу')
         WHEN n.`Width` IS NULL OR n.`Height` IS NULL OR n.`Width` <= 0 OR n.`Height` <= 0 THEN
           'Не введены ширина и высота окна'
         WHEN n.`Scheme` = 2 AND n.`AreaPrice` IS NULL THEN
           CONCAT('В прайс-листе «', n.`PriceListName`, '» нет цены за м²')
         WHEN n.`Scheme` = 2 THEN NULL
         WHEN n.`W1` IS NULL OR n.`H1` IS NULL THEN
           CONCAT('Размер ', TRIM(n.`WidthValue`), ' × ', TRIM(n.`HeightValue`),
                  ' вне таблицы прайс-листа «', n.`PriceListName`, '»')
         WHEN n.`P11` IS NULL OR (n.`Rounding` = 2 AND (n.`P00` IS NULL OR n.`P10` IS NULL
                                                     OR n.`P01` IS NULL)) THEN
           CONCAT('В таблице прайс-листа «', n.`PriceListName`, '» нет цены для размера ',
                  TRIM(n.`WidthValue`), ' × ', TRIM(n.`HeightValue`))
       END AS `Problem`,
       CASE
         WHEN n.`Scheme` = 2 THEN
           n.`AreaPrice` * GREATEST(n.`Width` * n.`Height` * 1e0 / 1000000, COALESCE(n.`MinArea`, 0))
         WHEN n.`Rounding` = 2 THEN
           n.`P00` * (1 - n.`TX`) * (1 - n.`TY`) + n.`P10` * n.`TX` * (1 - n.`TY`)
           + n.`P01` * (1 - n.`TX`) * n.`TY` + n.`P11` * n.`TX` * n.`TY`
         ELSE n.`P11`
       END AS `BasePrice`
  FROM (SELECT q.*,
               (SELECT c.`price` FROM `price_list_cell` c
                 WHERE c.`PriceListId` = q.`PriceListId` AND c.`IsDeleted` = 0
                   AND c.`Width` = q.`X0` AND c.`Height` = q.`Y0`
                 ORDER BY c.`PriceListCellId` DESC LIMIT 1) AS `P00`,
               (SELECT c.`price` FROM `price_list_cell` c
                 WHERE c.`PriceListId` = q.`PriceListId` AND c.`IsDeleted` = 0
                   AND c.`Width` = q.`W1` AND c.`Height` = q.`Y0`
                 ORDER BY c.`PriceListCellId` DESC LIMIT 1) AS `P10`,
               (SELECT c.`price` FROM `price_list_cell` c
                 WHERE c.`PriceListId` = q.`PriceListId` AND c.`IsDeleted` = 0
                   AND c.`Width` = q.`X0` AND c.`Height` = q.`H1`
                 ORDER BY c.`PriceListCellId` DESC LIMIT 1) AS `P01`,
               (SELECT c.`price` FROM `price_list_cell` c
                 WHERE c.`PriceListId` = q.`PriceListId` AND c.`IsDeleted` = 0
                   AND c.`Width` = q.`W1` AND c.`Height` = q.`H1`
                 ORDER BY c.`PriceListCellId` DESC LIMIT 1) AS `P11`,
               IF(q.`W1` > q.`X0`, (q.`Width` - q.`X0`) * 1e0 / (q.`W1` - q.`X0`), 0) AS `TX`,
               IF(q.`H1` > q.`Y0`, (q.`Height` - q.`Y0`) * 1e0 / (q.`H1` - q.`Y0`), 0) AS `TY`
          FROM (SELECT p.*,
                       IF(p.`Rounding` = 2, COALESCE(p.`W0`, p.`W1`), p.`W1`) AS `X0`,
                       IF(p.`Rounding` = 2, COALESCE(p.`H0`, p.`H1`), p.`H1`) AS `Y0`
                  FROM `korvana_price_window` p) q) n
  LEFT JOIN `window_profile` wp ON wp.`WindowProfileId` = n.`WindowProfileId`
  LEFT JOIN `window_group` wg ON wg.`WindowGroupId` = n.`WindowGroupId`;

-- Every line of every live contract window's price as the lists and prices stand today,
-- with the firm's markup in each price: the window by its list (Kind 1), its materials and
-- options that have a price (2: quantity as in the window's materials), its drip edges that
-- have a price per metre (3: measured length times their number), its installation (4).
CREATE OR REPLACE SQL SECURITY INVOKER VIEW `korvana_price_line` AS
SELECT l.`AgreementId`, l.`AData`, l.`AgreementWindowId`, l.`Kind`, l.`Seq`, l.`name`,
       l.`quantity`, l.`Unit`, l.`price`, ROUND(l.`price` * l.`quantity`, 2) AS `amount`,
       l.`PriceListId`, l.`PriceDate`, l.`Problem`
  FROM (
    SELECT b.`AgreementId`, b.`AData`, b.`AgreementWindowId`, 1 AS `Kind`, 0 AS `Seq`,
           CONCAT(COALESCE(wg.`name`, 'Окно'),
                  IF(b.`Width` IS NULL OR b.`Height` IS NULL, '',
                     CONCAT(' ', TRIM(b.`WidthValue`), ' × ', TRIM(b.`HeightValue`))),
                  IF(b.`PriceListId` IS NULL, '', CONCAT(', ', b.`PriceListName`))) AS `name`,
           1 AS `quantity`, 'шт' AS `Unit`,
           IF(b.`Problem` IS NULL, ROUND(b.`BasePrice` * (1 + COALESCE(s.`Markup`, 0) / 100), 2), NULL) AS `price`,
           b.`PriceListId`, b.`PriceDate`, b.`Problem`
      FROM `korvana_price_window_base` b
      LEFT JOIN `window_group` wg ON wg.`WindowGroupId` = b.`WindowGroupId`
      LEFT JOIN `price_setting` s ON s.`PriceSettingId` = 1
    UNION ALL
    SELECT aw.`AgreementId`, a.`AData`, aw.`AgreementWindowId`, 2,
           t.`AgreementWindowMaterialId`, m.`name`,
           CASE WHEN REPLACE(TRIM(t.`value`), ',', '.') REGEXP '^[0-9]{1,9}([.][0-9]{1,3})?$'
                THEN CAST(REPLACE(TRIM(t.`value`), ',', '.') AS DECIMAL(12,3)) END,
           mp.`Unit`, ROUND(mp.`price` * (1 + COALESCE(s.`Markup`, 0) / 100), 2), NULL,
           COALESCE(a.`PriceDate`, a.`AData`, CURDATE()),
           IF(REPLACE(TRIM(t.`value`), ',', '.') REGEXP '^[0-9]{1,9}([.][0-9]{1,3})?$', NULL,
              CONCAT('Количество «', COALESCE(t.`value`, ''), '» материала «', m.`name`,
                     '» не число'))
      FROM `agreement_window` aw
      JOIN `agreement` a ON a.`AgreementId` = aw.`AgreementId` AND a.`IsDeleted` = 0
      JOIN `agreement_window_material` t
        ON t.`AgreementWindowId` = aw.`AgreementWindowId` AND t.`IsDeleted` = 0
      JOIN `material` m ON m.`MaterialId` = t.`MaterialId` AND m.`IsDeleted` = 0
      JOIN `material_price` mp ON mp.`MaterialId` = t.`MaterialId` AND mp.`IsDeleted` = 0
                              AND mp.`price` IS NOT NULL
      LEFT JOIN `price_setting` s ON s.`PriceSettingId` = 1
     WHERE aw.`IsDeleted` = 0
    UNION ALL
    SELECT aw.`AgreementId`, a.`AData`, aw.`AgreementWindowId`, 3, om.`AgreementWindowOtlivId`,
           CONCAT(COALESCE(og.`name`, 'Отлив'),
                  IF(om.`Length` IS NULL, '', CONCAT(' ', TRIM(om.`LengthValue`), ' мм')),
                  IF(COALESCE(o.`amount`, 1) = 1, '', CONCAT(' × ', o.`amount`))),
           ROUND(om.`Length` / 1000 * COALESCE(o.`amount`, 1), 3), 'м',
           ROUND(gp.`price` * (1 + COALESCE(s.`Markup`, 0) / 100), 2), NULL,
           COALESCE(a.`PriceDate`, a.`AData`, CURDATE()),
           CASE
             WHEN NOT EXISTS (SELECT 1 FROM `otliv_group_size_position` g
                               WHERE g.`OtlivGroupId` = om.`OtlivGroupId` AND g.`IsDeleted` = 0
                                 AND g.`Measure` = 3) THEN
               CONCAT('У вида отлива «', COALESCE(og.`name`, ''), '» не отмечена длина')
             WHEN om.`Length` IS NULL OR om.`Length` <= 0 THEN
               CONCAT('Не введена длина отлива «', COALESCE(og.`name`, ''), '»')
           END
      FROM `korvana_otliv_measure` om
      JOIN `agreement_window_otliv` o ON o.`AgreementWindowOtlivId` = om.`AgreementWindowOtlivId`
      JOIN `agreement_window` aw
        ON aw.`AgreementWindowId` = om.`AgreementWindowId` AND aw.`IsDeleted` = 0
      JOIN `agreement` a ON a.`AgreementId` = aw.`AgreementId` AND a.`IsDeleted` = 0
      JOIN `otliv_group_price` gp ON gp.`OtlivGroupId` = om.`OtlivGroupId`
                                 AND gp.`IsDeleted` = 0 AND gp.`price` IS NOT NULL
      LEFT JOIN `otliv_group` og ON og.`OtlivGroupId` = om.`OtlivGroupId`
      LEFT JOIN `price_setting` s ON s.`PriceSettingId` = 1
    UNION ALL
    SELECT aw.`AgreementId`, a.`AData`, aw.`AgreementWindowId`, 4, 0, 'Монтаж', 1, 'шт',
           ROUND(ip.`price` * (1 + COALESCE(s.`Markup`, 0) / 100), 2), NULL,
           COALESCE(a.`PriceDate`, a.`AData`, CURDATE()), NULL
      FROM `agreement_window` aw
      JOIN `agreement` a ON a.`AgreementId` = aw.`AgreementId` AND a.`IsDeleted` = 0
      JOIN `window` w ON w.`WindowId` = aw.`WindowId`
      JOIN `installation_price` ip
        ON ip.`WindowGroupId` = w.`WindowGroupId`
       AND ip.`ApartmentPlanningId` = a.`ApartmentPlanningId`
       AND ip.`IsDeleted` = 0 AND ip.`price` IS NOT NULL
      LEFT JOIN `price_setting` s ON s.`PriceSettingId` = 1
     WHERE aw.`IsDeleted` = 0
  ) l;

-- A contract window's lines as the contract shows them: the agreed ones where the window
-- was priced (Agreed 1), the ones of today's lists where it was not.
CREATE OR REPLACE SQL SECURITY INVOKER VIEW `korvana_agreement_price_line` AS
SELECT p.`AgreementId`, a.`AData`, p.`AgreementWindowId`, p.`Kind`, p.`Seq`, p.`name`,
       p.`quantity`, p.`Unit`, p.`price`, p.`amount`, p.`PriceListId`, p.`PriceDate`,
       NULL AS `Problem`, 1 AS `Agreed`
  FROM `agreement_window_price` p
  JOIN `agreement_window` aw ON aw.`AgreementWindowId` = p.`AgreementWindowId`
                            AND aw.`IsDeleted` = 0
  JOIN `agreement` a ON a.`AgreementId` = p.`AgreementId`
 WHERE p.`IsDeleted` = 0
UNION ALL
SELECT l.`AgreementId`, l.`AData`, l.`AgreementWindowId`, l.`Kind`, l.`Seq`, l.`name`,
       l.`quantity`, l.`Unit`, l.`price`, l.`amount`, l.`PriceListId`, l.`PriceDate`,
       l.`Problem`, 0
  FROM `korvana_price_line` l
 WHERE NOT EXISTS (SELECT 1 FROM `agreement_window_price` p
                    WHERE p.`AgreementWindowId` = l.`AgreementWindowId` AND p.`IsDeleted` = 0);

-- ------------------------------------------------------------------------- procedures

DELIMITER $$

-- ---- reference data

DROP PROCEDURE IF EXISTS `GetWindowGroup`$$
CREATE PROCEDURE `GetWindowGroup`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`WindowGroupId`,
         t.`name`,
         t.`IsDeleted`
    FROM `window_group` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`WindowGroupId`;
END$$

DROP PROCEDURE IF EXISTS `GetWindow`$$
CREATE PROCEDURE `GetWindow`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`WindowId`,
         t.`WindowGroupId`,
         t.`WindowImage`,
         t.`IsDeleted`
    FROM `window` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`WindowId`;
END$$

DROP PROCEDURE IF EXISTS `GetWindowType`$$
CREATE PROCEDURE `GetWindowType`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`WindowTypeId`,
         t.`name`,
         t.`IsDeleted`
    FROM `window_type` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`WindowTypeId`;
END$$

DROP PROCEDURE IF EXISTS `GetWindowProfile`$$
CREATE PROCEDURE `GetWindowProfile`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`WindowProfileId`,
         t.`name`,
         t.`IsDeleted`
    FROM `window_profile` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`WindowProfileId`;
END$$

DROP PROCEDURE IF EXISTS `GetSizePosition`$$
CREATE PROCEDURE `GetSizePosition`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`SizePositionId`,
         t.`name`,
         t.`xpos`,
         t.`ox`,
         t.`ypos`,
         t.`oy`,
         t.`angle`,
         t.`IsDeleted`
    FROM `size_position` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`SizePositionId`;
END$$

DROP PROCEDURE IF EXISTS `GetWindowGroupSizePosition`$$
CREATE PROCEDURE `GetWindowGroupSizePosition`(IN pIDWindowGroup INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`WindowGroupSizePositionId`,
         t.`WindowGroupId`,
         t.`SizePositionId`,
         t.`IsDeleted`
    FROM `window_group_size_position` t
   WHERE t.`IsDeleted` = 0
     -- A position deleted from its catalog is no longer measured for the kind.
     AND NOT EXISTS (SELECT 1 FROM `size_position` p
                      WHERE p.`SizePositionId` = t.`SizePositionId` AND p.`IsDeleted` <> 0)
     AND t.`WindowGroupId` = pIDWindowGroup
   ORDER BY t.`WindowGroupSizePositionId`;
END$$

DROP PROCEDURE IF EXISTS `GetMaterial`$$
CREATE PROCEDURE `GetMaterial`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`MaterialId`,
         t.`name`,
         t.`IsMaterial`,
         t.`IsPodokonnik`,
         t.`IsOtliv`,
         t.`IsDeleted`
    FROM `material` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`MaterialId`;
END$$

DROP PROCEDURE IF EXISTS `GetWindowOption`$$
CREATE PROCEDURE `GetWindowOption`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`WindowOptionId`,
         t.`MaterialId`,
         t.`OptionImage`,
         t.`IsDeleted`
    FROM `window_option` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`WindowOptionId`;
END$$

DROP PROCEDURE IF EXISTS `GetOtlivGroup`$$
CREATE PROCEDURE `GetOtlivGroup`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`OtlivGroupId`,
         t.`name`,
         t.`IsDeleted`
    FROM `otliv_group` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`OtlivGroupId`;
END$$

DROP PROCEDURE IF EXISTS `GetOtliv`$$
CREATE PROCEDURE `GetOtliv`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`OtlivId`,
         t.`OtlivGroupId`,
         t.`OtlivImage`,
         t.`IsDeleted`
    FROM `otliv` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`OtlivId`;
END$$

DROP PROCEDURE IF EXISTS `GetOtlivGroupSizePosition`$$
CREATE PROCEDURE `GetOtlivGroupSizePosition`(IN pIDOtlivGroup INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`OtlivGroupSizePositionId`,
         t.`OtlivGroupId`,
         t.`SizePositionId`,
         t.`IsDeleted`
    FROM `otliv_group_size_position` t
   WHERE t.`IsDeleted` = 0
     AND NOT EXISTS (SELECT 1 FROM `size_position` p
                      WHERE p.`SizePositionId` = t.`SizePositionId` AND p.`IsDeleted` <> 0)
     AND t.`OtlivGroupId` = pIDOtlivGroup
   ORDER BY t.`OtlivGroupSizePositionId`;
END$$

DROP PROCEDURE IF EXISTS `GetOffice`$$
CREATE PROCEDURE `GetOffice`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`OfficeId`,
         t.`Name` AS `name`,
         t.`IsDeleted`
    FROM `Office` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`OfficeId`;
END$$

DROP PROCEDURE IF EXISTS `GetAdvertChannel`$$
CREATE PROCEDURE `GetAdvertChannel`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`AdvertChannelId`,
         t.`name`,
         t.`IsDeleted`
    FROM `advert_channel` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`AdvertChannelId`;
END$$

DROP PROCEDURE IF EXISTS `GetApartmentPlanning`$$
CREATE PROCEDURE `GetApartmentPlanning`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`ApartmentPlanningId`,
         t.`name`,
         t.`IsDeleted`
    FROM `apartment_planning` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`ApartmentPlanningId`;
END$$

DROP PROCEDURE IF EXISTS `GetClient`$$
CREATE PROCEDURE `GetClient`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`ClientId`,
         t.`FirstName`,
         t.`SecondName`,
         t.`LastName`,
         t.`Street`,
         t.`Home`,
         t.`Apartment`,
         t.`Entrance`,
         t.`FLOOR`,
         t.`PhoneHome`,
         t.`PhoneMobile`,
         t.`IsDeleted`
    FROM `client` t
   WHERE t.`IsDeleted` = 0
   -- Staff look a customer up by name: surname, given name, patronymic.
   ORDER BY t.`FirstName`, t.`SecondName`, t.`LastName`, t.`ClientId`;
END$$

DROP PROCEDURE IF EXISTS `GetWorkmanGroup`$$
CREATE PROCEDURE `GetWorkmanGroup`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`WorkmanGroupId`,
         t.`name`,
         t.`IsDeleted`
    FROM `workman_group` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`WorkmanGroupId`;
END$$

DROP PROCEDURE IF EXISTS `GetWorkman`$$
CREATE PROCEDURE `GetWorkman`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`WorkmanId`,
         t.`WorkmanGroupId`,
         t.`FirstName`,
         t.`SecondName`,
         t.`LastName`,
         t.`IsDeleted`
    FROM `workman` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`WorkmanId`;
END$$

DROP PROCEDURE IF EXISTS `GetMoneyOperation`$$
CREATE PROCEDURE `GetMoneyOperation`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`MoneyOperationId`,
         t.`name`,
         t.`IsGeneral`,
         t.`IsDeleted`
    FROM `money_operation` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`MoneyOperationId`;
END$$

DROP PROCEDURE IF EXISTS `GetReport`$$
CREATE PROCEDURE `GetReport`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`ReportId`,
         t.`Name`,
         t.`FileName`,
         t.`IsDeleted`
    FROM `report` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`ReportId`;
END$$

DROP PROCEDURE IF EXISTS `GetOperationParamColor`$$
CREATE PROCEDURE `GetOperationParamColor`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`OperationParamColorId`,
         t.`IsDeleted`,
         t.`Name`,
         t.`FontColor`,
         t.`BGColor`,
         t.`IsVisibled`
    FROM `operation_param_color` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`OperationParamColorId`;
END$$

-- ---- contracts and their details

DROP PROCEDURE IF EXISTS `GetAgreement`$$
-- The contracts dated within the period, both days included.
CREATE PROCEDURE `GetAgreement`(IN pBeginDate DATE, IN pEndDate DATE)
SQL SECURITY INVOKER
BEGIN
  -- The customer's columns are joined: they are shown on the contract, never written
  -- through it. A contract whose customer row is missing is still listed.
  SELECT a.`AgreementId`,
         a.`ClientId`,
         a.`WorkmanId`,
         a.`OfficeId`,
         a.`ApartmentPlanningId`,
         a.`IsSelected`,
         a.`IsDeleted`,
         a.`Number`,
         c.`FirstName`,
         c.`SecondName`,
         c.`LastName`,
         c.`Street`,
         c.`Home`,
         c.`Apartment`,
         c.`Entrance`,
         c.`FLOOR` AS `Floor`,
         a.`summa`,
         c.`PhoneMobile`,
         c.`PhoneHome`,
         a.`AData`,
         a.`DataFolder`,
         -- Ours, after the listed columns: what is still owed (the sum less the live
         -- payments, to the kopeck), so the register can tell paid from not paid.
         ROUND(COALESCE(a.`summa`, 0)
               - COALESCE((SELECT SUM(p.`summa`)
                             FROM `agreement_payment` p
                            WHERE p.`AgreementId` = a.`AgreementId`
                              AND p.`IsDeleted` = 0), 0), 2) AS `Debt`,
         -- Ours too: the contract's state, its last finished operation in catalog order
         -- (the "TRUE" and "FALSE" colour rows are no operations), with its colours.
         st.`Name` AS `StateName`,
         st.`FontColor` AS `StateFontColor`,
         st.`BGColor` AS `StateBGColor`,
         -- Ours: the advertising channel the customer came through.
         a.`AdvertChannelId`
    FROM `agreement` a
    LEFT JOIN `client` c ON c.`ClientId` = a.`ClientId`
    LEFT JOIN `operation_param_color` st
      ON st.`OperationParamColorId`
         = (SELECT MAX(s.`OperationParamColorId`)
              FROM `agreement_operation_param_color` s
              JOIN `operation_param_color` o
                ON o.`OperationParamColorId` = s.`OperationParamColorId` AND o.`IsDeleted` = 0
               AND COALESCE(o.`Name`, '') NOT IN ('TRUE', 'FALSE')
             WHERE s.`AgreementId` = a.`AgreementId` AND s.`IsDeleted` = 0
               AND s.`IsFinished` = 1)
   WHERE a.`IsDeleted` = 0
     AND a.`AData` BETWEEN pBeginDate AND pEndDate
   ORDER BY a.`AData`, a.`AgreementId`;
END$$

DROP PROCEDURE IF EXISTS `GetAgreementPayment`$$
CREATE PROCEDURE `GetAgreementPayment`(IN pIDAgreement INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`AgreementPaymentId`,
         t.`AgreementId`,
         t.`summa`,
         t.`AData`,
         t.`IsDeleted`
    FROM `agreement_payment` t
   WHERE t.`IsDeleted` = 0
     AND t.`AgreementId` = pIDAgreement
   ORDER BY t.`AData`, t.`AgreementPaymentId`;
END$$

DROP PROCEDURE IF EXISTS `GetAgreementWindow`$$
CREATE PROCEDURE `GetAgreementWindow`(IN pIDAgreement INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`AgreementWindowId`,
         t.`AgreementId`,
         t.`WindowId`,
         t.`WindowTypeId`,
         t.`WindowProfileId`,
         t.`IsDeleted`
    FROM `agreement_window` t
   WHERE t.`IsDeleted` = 0
     AND t.`AgreementId` = pIDAgreement
   ORDER BY t.`AgreementWindowId`;
END$$

DROP PROCEDURE IF EXISTS `GetAgreementWindowSizePosition`$$
CREATE PROCEDURE `GetAgreementWindowSizePosition`(IN pIDAgreementWindow INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`AgreementWindowSizePositionId`,
         t.`AgreementWindowId`,
         t.`SizePositionId`,
         t.`value`,
         t.`IsDeleted`
    FROM `agreement_window_size_position` t
   WHERE t.`IsDeleted` = 0
     AND t.`AgreementWindowId` = pIDAgreementWindow
   ORDER BY t.`AgreementWindowSizePositionId`;
END$$

DROP PROCEDURE IF EXISTS `GetAgreementWindowMaterial`$$
CREATE PROCEDURE `GetAgreementWindowMaterial`(IN pIDAgreementWindow INT)
SQL SECURITY INVOKER
BEGIN
  -- The two flags are the catalog material's; a row whose material is gone still shows.
  SELECT t.`AgreementWindowMaterialId`,
         t.`AgreementWindowId`,
         t.`MaterialId`,
         t.`value`,
         t.`IsDeleted`,
         m.`IsPodokonnik`,
         m.`IsOtliv`
    FROM `agreement_window_material` t
    LEFT JOIN `material` m ON m.`MaterialId` = t.`MaterialId`
   WHERE t.`IsDeleted` = 0
     AND t.`AgreementWindowId` = pIDAgreementWindow
   ORDER BY t.`AgreementWindowMaterialId`;
END$$

DROP PROCEDURE IF EXISTS `GetAgreementWorkman`$$
CREATE PROCEDURE `GetAgreementWorkman`(IN pIDAgreement INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`AgreementWorkmanId`,
         t.`AgreementId`,
         t.`WorkmanId`,
         t.`IsDeleted`
    FROM `agreement_workman` t
   WHERE t.`IsDeleted` = 0
     AND t.`AgreementId` = pIDAgreement
   ORDER BY t.`AgreementWorkmanId`;
END$$

DROP PROCEDURE IF EXISTS `GetAgreementWindowOption`$$
CREATE PROCEDURE `GetAgreementWindowOption`(IN pIDAgreementWindow INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`AgreementWindowOptionId`,
         t.`AgreementWindowId`,
         t.`AgreementWindowMaterialId`,
         t.`WindowOptionId`,
         t.`xpos`,
         t.`ypos`,
         t.`IsDeleted`
    FROM `agreement_window_option` t
   WHERE t.`IsDeleted` = 0
     AND t.`AgreementWindowId` = pIDAgreementWindow
   ORDER BY t.`AgreementWindowOptionId`;
END$$

DROP PROCEDURE IF EXISTS `GetAgreementWindowOtliv`$$
CREATE PROCEDURE `GetAgreementWindowOtliv`(IN pIDAgreementWindow INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`AgreementWindowOtlivId`,
         t.`AgreementWindowId`,
         t.`OtlivId`,
         t.`amount`,
         t.`IsDeleted`
    FROM `agreement_window_otliv` t
   WHERE t.`IsDeleted` = 0
     AND t.`AgreementWindowId` = pIDAgreementWindow
   ORDER BY t.`AgreementWindowOtlivId`;
END$$

DROP PROCEDURE IF EXISTS `GetAgreementWindowOtlivSizePosition`$$
CREATE PROCEDURE `GetAgreementWindowOtlivSizePosition`(IN pIDAgreementWindowOtliv INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`AgreementWindowOtlivSizePositionId`,
         t.`AgreementWindowOtlivId`,
         t.`SizePositionId`,
         t.`value`,
         t.`IsDeleted`
    FROM `agreement_window_otliv_size_position` t
   WHERE t.`IsDeleted` = 0
     AND t.`AgreementWindowOtlivId` = pIDAgreementWindowOtliv
   ORDER BY t.`AgreementWindowOtlivSizePositionId`;
END$$

DROP PROCEDURE IF EXISTS `GetAgreementOperationParamColor`$$
CREATE PROCEDURE `GetAgreementOperationParamColor`(IN pIDAgreement INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`AgreementOperationParamColorId`,
         t.`AgreementId`,
         t.`OperationParamColorId`,
         t.`IsDeleted`,
         t.`IsFinished`
    FROM `agreement_operation_param_color` t
   WHERE t.`IsDeleted` = 0
     AND t.`AgreementId` = pIDAgreement
   ORDER BY t.`AgreementOperationParamColorId`;
END$$

DROP PROCEDURE IF EXISTS `GetAgreementWindowOperationParamColor`$$
CREATE PROCEDURE `GetAgreementWindowOperationParamColor`(IN pIDAgreementWindow INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`AgreementWindowOperationParamColorId`,
         t.`AgreementWindowId`,
         t.`OperationParamColorId`,
         t.`IsDeleted`,
         t.`IsFinished`
    FROM `agreement_window_operation_param_color` t
   WHERE t.`IsDeleted` = 0
     AND t.`AgreementWindowId` = pIDAgreementWindow
   ORDER BY t.`AgreementWindowOperationParamColorId`;
END$$

-- ---- norms, pay and money

DROP PROCEDURE IF EXISTS `GetApartmentWindowMaterial`$$
CREATE PROCEDURE `GetApartmentWindowMaterial`(IN pIDApartmentPlanning INT, IN pIDWindowGroup INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`ApartmentWindowMaterialId`,
         t.`ApartmentPlanningId`,
         t.`WindowGroupId`,
         t.`MaterialId`,
         t.`value`,
         t.`IsDeleted`
    FROM `apartment_window_material` t
   WHERE t.`IsDeleted` = 0
     -- A material deleted from its catalog is no longer given to new windows.
     AND NOT EXISTS (SELECT 1 FROM `material` m
                      WHERE m.`MaterialId` = t.`MaterialId` AND m.`IsDeleted` <> 0)
     AND t.`ApartmentPlanningId` = pIDApartmentPlanning
     AND t.`WindowGroupId` = pIDWindowGroup
   ORDER BY t.`ApartmentWindowMaterialId`;
END$$

DROP PROCEDURE IF EXISTS `GetApartmentWindowWorkmanSalary`$$
CREATE PROCEDURE `GetApartmentWindowWorkmanSalary`(IN pIDWorkmanGroup INT, IN pIDApartmentPlanning INT, IN pIDWindowGroup INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`ApartmentWindowWorkmanSalaryId`,
         t.`ApartmentPlanningId`,
         t.`WindowGroupId`,
         t.`WorkmanGroupId`,
         t.`value`,
         t.`IsDeleted`
    FROM `apartment_window_workman_salary` t
   WHERE t.`IsDeleted` = 0
     AND t.`WorkmanGroupId` = pIDWorkmanGroup
     AND t.`ApartmentPlanningId` = pIDApartmentPlanning
     AND t.`WindowGroupId` = pIDWindowGroup
   ORDER BY t.`ApartmentWindowWorkmanSalaryId`;
END$$

DROP PROCEDURE IF EXISTS `GetWorkmanSalary`$$
-- One row per live workman who earned something in the period (both days included) or was
-- paid in it; a period in which nobody earned or was paid anything gives no rows. summa:
-- over the live contracts of the period that list him and each one's live windows, the
-- pay norm of the workman's trade, the contract's planning and the window's kind; a missing
-- norm counts 0, and of two live norms for the same three the first entered counts.
--
-- The windows are counted per workman, planning and picture first and the norms applied to
-- those few counts at the end. A year holds tens of thousands of contracts, and looking up
-- each one's workmen and windows row by row is what made the summary slow: when the
-- period's contracts fill a good part of their key range (contracts are entered in date
-- order), the links of that key range are read once in key order and joined in memory
-- instead. A period of a few contracts scattered over the keys (a day, back-dated entries)
-- looks its contracts up one by one. Exactly one of the two branches reads rows; the other
-- is cut by its bounds. The join orders are fixed: the optimizer's own choice walks the
-- links from the workmen, row by row.
CREATE PROCEDURE `GetWorkmanSalary`(IN pBeginDate DATE, IN pEndDate DATE)
SQL SECURITY INVOKER
BEGIN
  DECLARE vFirst INT;
  DECLARE vLast INT;
  DECLARE vCount INT;
  DECLARE vScan INT DEFAULT 0;
  SELECT MIN(a.`AgreementId`), MAX(a.`AgreementId`), COUNT(*) INTO vFirst, vLast, vCount
    FROM `agreement` a
   WHERE a.`AData` BETWEEN pBeginDate AND pEndDate AND a.`IsDeleted` = 0;
  IF vCount > 0 AND vCount * 4 >= vLast - vFirst + 1 THEN
    SET vScan = 1;
  END IF;

  SELECT wk.`WorkmanId`,
         g.`name` AS `Name`,
         wk.`FirstName`,
         wk.`SecondName`,
         wk.`LastName`,
         SUM(e.`summa`) AS `summa`
    FROM (SELECT x.`WorkmanId`, COALESCE(SUM(x.`n` * s.`value`), 0) AS `summa`
            FROM (SELECT p.`WorkmanId`, pa.`ApartmentPlanningId`, win.`WindowId`, COUNT(*) AS `n`
                    FROM `agreement_window` win
                    STRAIGHT_JOIN (SELECT DISTINCT a.`AgreementId`, a.`ApartmentPlanningId`
                                     FROM `agreement` a
                                    WHERE vScan = 1
                                      AND a.`AData` BETWEEN pBeginDate AND pEndDate
                                      AND a.`IsDeleted` = 0) pa
                      ON pa.`AgreementId` = win.`AgreementId`
                    -- A workman listed twice on a contract is paid for it once.
                    STRAIGHT_JOIN (SELECT DISTINCT aw.`AgreementId`, aw.`WorkmanId`
                                     FROM `agreement_workman` aw
                                    WHERE vScan = 1
                                      AND aw.`AgreementId` BETWEEN vFirst AND vLast
                                      AND aw.`IsDeleted` = 0) p
                      ON p.`AgreementId` = win.`AgreementId`
                   WHERE vScan = 1
                     AND win.`AgreementId` BETWEEN vFirst AND vLast
                     AND win.`IsDeleted` = 0
                   GROUP BY p.`WorkmanId`, pa.`ApartmentPlanningId`, win.`WindowId`
                  UNION ALL
                  SELECT l.`WorkmanId`, l.`ApartmentPlanningId`, win.`WindowId`, COUNT(*)
                    FROM (SELECT DISTINCT aw.`WorkmanId`, a.`AgreementId`, a.`ApartmentPlanningId`
                            FROM `agreement` a
                            STRAIGHT_JOIN `agreement_workman` aw
                              ON aw.`AgreementId` = a.`AgreementId` AND aw.`IsDeleted` = 0
                           WHERE vScan = 0
                             AND a.`AData` BETWEEN pBeginDate AND pEndDate
                             AND a.`IsDeleted` = 0) l
                    STRAIGHT_JOIN `agreement_window` win
                      ON win.`AgreementId` = l.`AgreementId` AND win.`IsDeleted` = 0
                   GROUP BY l.`WorkmanId`, l.`ApartmentPlanningId`, win.`WindowId`) x
            JOIN `workman` w ON w.`WorkmanId` = x.`WorkmanId` AND w.`IsDeleted` = 0
            JOIN `window` pic ON pic.`WindowId` = x.`WindowId`
            JOIN (SELECT n.`WorkmanGroupId`, n.`ApartmentPlanningId`, n.`WindowGroupId`, n.`value`
                    FROM `apartment_window_workman_salary` n
                    JOIN (SELECT MIN(f.`ApartmentWindowWorkmanSalaryId`) AS `id`
                            FROM `apartment_window_workman_salary` f
                           WHERE f.`IsDeleted` = 0
                           GROUP BY f.`WorkmanGroupId`, f.`ApartmentPlanningId`,
                                    f.`WindowGroupId`) fn
                      ON fn.`id` = n.`ApartmentWindowWorkmanSalaryId`) s
              ON s.`WorkmanGroupId` = w.`WorkmanGroupId`
             AND s.`ApartmentPlanningId` = x.`ApartmentPlanningId`
             AND s.`WindowGroupId` = pic.`WindowGroupId`
           GROUP BY x.`WorkmanId`
          HAVING COALESCE(SUM(x.`n` * s.`value`), 0) <> 0
          UNION ALL
          SELECT DISTINCT c.`WorkmanId`, 0
            FROM `workman_consuption` c
           WHERE c.`IsDeleted` = 0
             AND c.`AData` BETWEEN pBeginDate AND pEndDate) e
    JOIN `workman` wk ON wk.`WorkmanId` = e.`WorkmanId` AND wk.`IsDeleted` = 0
    LEFT JOIN `workman_group` g ON g.`WorkmanGroupId` = wk.`WorkmanGroupId`
   GROUP BY wk.`WorkmanId`, g.`name`, wk.`FirstName`, wk.`SecondName`, wk.`LastName`
   ORDER BY wk.`FirstName`, wk.`SecondName`, wk.`WorkmanId`;
END$$

DROP PROCEDURE IF EXISTS `GetWorkmanPaid`$$
-- What the live workmen were paid in the period (both days included), every money
-- operation counted: one row, 0 when nothing was paid.
CREATE PROCEDURE `GetWorkmanPaid`(IN pBeginDate DATE, IN pEndDate DATE)
SQL SECURITY INVOKER
BEGIN
  SELECT COALESCE(SUM(c.`summa`), 0) AS `Paid`
    FROM `workman_consuption` c
    JOIN `workman` wk ON wk.`WorkmanId` = c.`WorkmanId` AND wk.`IsDeleted` = 0
   WHERE c.`IsDeleted` = 0
     AND c.`AData` BETWEEN pBeginDate AND pEndDate;
END$$

DROP PROCEDURE IF EXISTS `GetWorkmanSalaryDetail`$$
-- The live contracts of any date on which the workman is listed, with their live windows
-- counted and what he earns on each by the rule of GetWorkmanSalary. A fitter's history
-- runs to thousands of contracts: they are found through his own links, each looked up by
-- key once, and the norms of his trade are narrowed first to one value per picture and
-- planning.
CREATE PROCEDURE `GetWorkmanSalaryDetail`(IN pIDWorkman INT)
SQL SECURITY INVOKER
BEGIN
  SELECT a.`AgreementId`,
         a.`OfficeId`,
         a.`Number`,
         COUNT(win.`AgreementWindowId`) AS `WindowCount`,
         COALESCE(SUM(s.`value`), 0) AS `Summa`,
         a.`AData` AS `ADATA`
    FROM (SELECT DISTINCT aw.`AgreementId`
            FROM `agreement_workman` aw
           WHERE aw.`WorkmanId` = pIDWorkman AND aw.`IsDeleted` = 0) l
    STRAIGHT_JOIN `workman` w ON w.`WorkmanId` = pIDWorkman AND w.`IsDeleted` = 0
    STRAIGHT_JOIN `agreement` a ON a.`AgreementId` = l.`AgreementId` AND a.`IsDeleted` = 0
    LEFT JOIN `agreement_window` win
      ON win.`AgreementId` = a.`AgreementId` AND win.`IsDeleted` = 0
    LEFT JOIN (SELECT DISTINCT pic.`WindowId`, n.`ApartmentPlanningId`, n.`value`
                 FROM `apartment_window_workman_salary` n
                 JOIN (SELECT MIN(f.`ApartmentWindowWorkmanSalaryId`) AS `id`
                         FROM `apartment_window_workman_salary` f
                        WHERE f.`IsDeleted` = 0
                        GROUP BY f.`WorkmanGroupId`, f.`ApartmentPlanningId`,
                                 f.`WindowGroupId`) fn
                   ON fn.`id` = n.`ApartmentWindowWorkmanSalaryId`
                 JOIN `window` pic ON pic.`WindowGroupId` = n.`WindowGroupId`
                 JOIN `workman` t
                   ON t.`WorkmanId` = pIDWorkman AND t.`WorkmanGroupId` = n.`WorkmanGroupId`) s
      ON s.`WindowId` = win.`WindowId` AND s.`ApartmentPlanningId` = a.`ApartmentPlanningId`
   GROUP BY a.`AgreementId`, a.`OfficeId`, a.`Number`, a.`AData`
   ORDER BY a.`AData`, a.`AgreementId`;
END$$

DROP PROCEDURE IF EXISTS `GetWorkmanConsuption`$$
CREATE PROCEDURE `GetWorkmanConsuption`(IN pIDWorkman INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`WorkmanConsuptionId`,
         t.`WorkmanId`,
         t.`MoneyOperationId`,
         t.`IsDeleted`,
         t.`summa`,
         t.`AData`
    FROM `workman_consuption` t
   WHERE t.`IsDeleted` = 0
     AND t.`WorkmanId` = pIDWorkman
   ORDER BY t.`AData`, t.`WorkmanConsuptionId`;
END$$

DROP PROCEDURE IF EXISTS `GetAdvertismentMoney`$$
CREATE PROCEDURE `GetAdvertismentMoney`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`AdvertismentMoneyId`,
         t.`AgreementId`,
         t.`summa`,
         t.`AData`,
         t.`IsDeleted`,
         -- Ours: the channel the sum was spent on and the office it was spent for.
         t.`AdvertChannelId`,
         t.`OfficeId`
    FROM `advertisment_money` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`AData`, t.`AdvertismentMoneyId`;
END$$

-- The advertising money of a period (a NULL day leaves that end open) and of one office
-- (NULL: every row): the sums spent for the office, and those spent for none that belong to
-- a contract of the office; for the window that lists it. GetAdvertismentMoney stays the
-- reports' read.
DROP PROCEDURE IF EXISTS `GetAdvertismentMoneyPeriod`$$
CREATE PROCEDURE `GetAdvertismentMoneyPeriod`(IN pBeginDate DATE, IN pEndDate DATE,
                                              IN pIDOffice INT)
SQL SECURITY INVOKER
BEGIN
  SELECT t.`AdvertismentMoneyId`,
         t.`AgreementId`,
         t.`summa`,
         t.`AData`,
         t.`IsDeleted`,
         -- Ours: the channel the sum was spent on and the office it was spent for.
         t.`AdvertChannelId`,
         t.`OfficeId`
    FROM `advertisment_money` t
   WHERE t.`IsDeleted` = 0
     AND (pBeginDate IS NULL OR t.`AData` >= pBeginDate)
     AND (pEndDate IS NULL OR t.`AData` <= pEndDate)
     AND (pIDOffice IS NULL
          OR t.`OfficeId` = pIDOffice
          OR (t.`OfficeId` IS NULL
              AND EXISTS (SELECT 1
                            FROM `agreement` a
                           WHERE a.`AgreementId` = t.`AgreementId`
                             AND a.`IsDeleted` = 0
                             AND a.`OfficeId` = pIDOffice)))
   ORDER BY t.`AData`, t.`AdvertismentMoneyId`;
END$$

-- ---- the firm at a glance (ours)

DROP PROCEDURE IF EXISTS `GetSummary`$$
-- The firm's figures for the period from pBeginDate to pEndDate (both days included) and one
-- office (NULL: every office), in one call. The contracts counted are the live ones dated in
-- the period (of the office); the sums spent on advertising are the live ones dated in it,
-- of the office as the advertising window's office filter takes them. The sets:
--  1. per month (Month: its first day): Shift 0 the contracts of the period, Shift 1 those
--     of the same days a year earlier, each under the month of the period it compares with;
--  2. per office of those contracts (OfficeId NULL: none): how many and their sum;
--  3. one row: their sum, what was paid on them, what is still owed (per contract, never
--     below 0), and the owed by the contract's age in days on AsOf (the period's last day,
--     or today when that is earlier): under 30, 30 to 90, over 90; Debtors counts the
--     contracts that owe;
--  4. per advertising channel (every live one, and NULL for what has none): the money spent
--     in the period, the contracts that came through it, their sum, what one contract and
--     one rouble of sales cost (NULL when there is none);
--  5. the workmen's pay of the period as GetWorkmanSalary returns it (the whole firm: a
--     workman is not tied to an office);
--  6. what each live workman was paid in the period.
CREATE PROCEDURE `GetSummary`(IN pBeginDate DATE, IN pEndDate DATE, IN pIDOffice INT)
SQL SECURITY INVOKER
BEGIN
  DECLARE vAsOf DATE;
  SET vAsOf = LEAST(pEndDate, CURDATE());

  SELECT m.`Shift`, m.`Month`, COUNT(*) AS `Contracts`, COALESCE(SUM(m.`summa`), 0) AS `Summa`
    FROM (SELECT 0 AS `Shift`,
                 DATE_SUB(a.`AData`, INTERVAL DAYOFMONTH(a.`AData`) - 1 DAY) AS `Month`,
                 a.`summa`
            FROM `agreement` a
           WHERE a.`IsDeleted` = 0
             AND a.`AData` BETWEEN pBeginDate AND pEndDate
             AND (pIDOffice IS NULL OR a.`OfficeId` = pIDOffice)
          UNION ALL
          SELECT 1,
                 DATE_ADD(DATE_SUB(a.`AData`, INTERVAL DAYOFMONTH(a.`AData`) - 1 DAY),
                          INTERVAL 1 YEAR),
                 a.`summa`
            FROM `agreement` a
           WHERE a.`IsDeleted` = 0
             AND a.`AData` BETWEEN DATE_SUB(pBeginDate, INTERVAL 1 YEAR)
                               AND DATE_SUB(pEndDate, INTERVAL 1 YEAR)
             AND (pIDOffice IS NULL OR a.`OfficeId` = pIDOffice)) m
   GROUP BY m.`Shift`, m.`Month`
   ORDER BY m.`Shift`, m.`Month`;

  SELECT a.`OfficeId`, o.`Name` AS `name`, COUNT(*) AS `Contracts`,
         COALESCE(SUM(a.`summa`), 0) AS `Summa`
    FROM `agreement` a
    LEFT JOIN `Office` o ON o.`OfficeId` = a.`OfficeId`
   WHERE a.`IsDeleted` = 0
     AND a.`AData` BETWEEN pBeginDate AND pEndDate
     AND (pIDOffice IS NULL OR a.`OfficeId` = pIDOffice)
   GROUP BY a.`OfficeId`, o.`Name`
   ORDER BY a.`OfficeId` IS NULL, a.`OfficeId`;

  -- Per contract its sum, what was paid on it and its age; then the period's totals. The
  -- inner grouping keeps the contracts' table materialized: merged into the outer one it
  -- fails the statement's second run in the same session (MariaDB 10.11).
  SELECT vAsOf AS `AsOf`,
         COALESCE(SUM(d.`summa`), 0) AS `Summa`,
         COALESCE(SUM(d.`paid`), 0) AS `Paid`,
         COALESCE(SUM(d.`owed`), 0) AS `Owed`,
         COALESCE(SUM(CASE WHEN d.`age` < 30 THEN d.`owed` END), 0) AS `Owed30`,
         COALESCE(SUM(CASE WHEN d.`age` BETWEEN 30 AND 90 THEN d.`owed` END), 0) AS `Owed90`,
         COALESCE(SUM(CASE WHEN d.`age` > 90 THEN d.`owed` END), 0) AS `OwedOver90`,
         COALESCE(SUM(d.`owed` > 0), 0) AS `Debtors`
    FROM (SELECT a.`AgreementId`,
                 COALESCE(MAX(a.`summa`), 0) AS `summa`,
                 COALESCE(SUM(p.`summa`), 0) AS `paid`,
                 GREATEST(ROUND(COALESCE(MAX(a.`summa`), 0) - COALESCE(SUM(p.`summa`), 0), 2), 0)
                   AS `owed`,
                 DATEDIFF(vAsOf, MAX(a.`AData`)) AS `age`
            FROM `agreement` a
            LEFT JOIN `agreement_payment` p
              ON p.`AgreementId` = a.`AgreementId` AND p.`IsDeleted` = 0
           WHERE a.`IsDeleted` = 0
             AND a.`AData` BETWEEN pBeginDate AND pEndDate
             AND (pIDOffice IS NULL OR a.`OfficeId` = pIDOffice)
           GROUP BY a.`AgreementId`) d;

  SELECT c.`AdvertChannelId`, ch.`name`,
         COALESCE(SUM(c.`Spent`), 0) AS `Spent`,
         SUM(c.`Contracts`) AS `Contracts`,
         COALESCE(SUM(c.`Summa`), 0) AS `Summa`,
         SUM(c.`Spent`) / NULLIF(SUM(c.`Contracts`), 0) AS `CostPerContract`,
         SUM(c.`Spent`) / NULLIF(SUM(c.`Summa`), 0) AS `CostPerRouble`
    FROM (SELECT m.`AdvertChannelId`, COALESCE(m.`summa`, 0) AS `Spent`, 0 AS `Contracts`,
                 0 AS `Summa`
            FROM `advertisment_money` m
           WHERE m.`IsDeleted` = 0
             AND m.`AData` BETWEEN pBeginDate AND pEndDate
             AND (pIDOffice IS NULL
                  OR m.`OfficeId` = pIDOffice
                  OR (m.`OfficeId` IS NULL
                      AND EXISTS (SELECT 1
                                    FROM `agreement` a
                                   WHERE a.`AgreementId` = m.`AgreementId`
                                     AND a.`IsDeleted` = 0
                                     AND a.`OfficeId` = pIDOffice)))
          UNION ALL
          SELECT a.`AdvertChannelId`, 0, 1, COALESCE(a.`summa`, 0)
            FROM `agreement` a
           WHERE a.`IsDeleted` = 0
             AND a.`AData` BETWEEN pBeginDate AND pEndDate
             AND (pIDOffice IS NULL OR a.`OfficeId` = pIDOffice)
          UNION ALL
          SELECT t.`AdvertChannelId`, 0, 0, 0
            FROM `advert_channel` t
           WHERE t.`IsDeleted` = 0) c
    LEFT JOIN `advert_channel` ch ON ch.`AdvertChannelId` = c.`AdvertChannelId`
   GROUP BY c.`AdvertChannelId`, ch.`name`
   ORDER BY c.`AdvertChannelId` IS NULL, c.`AdvertChannelId`;

  CALL GetWorkmanSalary(pBeginDate, pEndDate);

  SELECT c.`WorkmanId`, COALESCE(SUM(c.`summa`), 0) AS `Paid`
    FROM `workman_consuption` c
    JOIN `workman` wk ON wk.`WorkmanId` = c.`WorkmanId` AND wk.`IsDeleted` = 0
   WHERE c.`IsDeleted` = 0
     AND c.`AData` BETWEEN pBeginDate AND pEndDate
   GROUP BY c.`WorkmanId`
   ORDER BY c.`WorkmanId`;
END$$

-- ---- several reads in one call (one round trip over a slow link)

DROP PROCEDURE IF EXISTS `GetReferenceData`$$
-- The catalogs the program opens at start, in the order it opens them, together with the
-- details its rules then open for the first row of a master: every set is the one its own
-- read procedure returns. The first set names the keys those details were read for.
CREATE PROCEDURE `GetReferenceData`()
SQL SECURITY INVOKER
BEGIN
  DECLARE vOtlivGroup INT;
  DECLARE vWindowGroup INT;
  DECLARE vPlanning INT;
  DECLARE vWorkmanGroup INT;
  -- The first rows, in the order of their read procedures.
  SET vOtlivGroup = (SELECT t.`OtlivGroupId` FROM `otliv_group` t
                      WHERE t.`IsDeleted` = 0 ORDER BY t.`OtlivGroupId` LIMIT 1);
  SET vWindowGroup = (SELECT t.`WindowGroupId` FROM `window_group` t
                       WHERE t.`IsDeleted` = 0 ORDER BY t.`WindowGroupId` LIMIT 1);
  SET vPlanning = (SELECT t.`ApartmentPlanningId` FROM `apartment_planning` t
                    WHERE t.`IsDeleted` = 0 ORDER BY t.`ApartmentPlanningId` LIMIT 1);
  SET vWorkmanGroup = (SELECT t.`WorkmanGroupId` FROM `workman_group` t
                        WHERE t.`IsDeleted` = 0 ORDER BY t.`WorkmanGroupId` LIMIT 1);
  SELECT vOtlivGroup AS `IDOtlivGroup`,
         COALESCE(vWindowGroup, 0) AS `IDWindowGroup`,
         vPlanning AS `NormPlanning`,
         vWindowGroup AS `NormWindowGroup`,
         vWorkmanGroup AS `NormWorkmanGroup`;
  CALL GetClient();
  CALL GetOperationParamColor();
  CALL GetSizePosition();
  CALL GetOtlivGroup();
  CALL GetOtlivGroupSizePosition(vOtlivGroup);
  CALL GetOtliv();
  CALL GetMaterial();
  CALL GetWindowGroup();
  CALL GetWindowGroupSizePosition(COALESCE(vWindowGroup, 0));
  CALL GetApartmentPlanning();
  CALL GetApartmentWindowMaterial(vPlanning, vWindowGroup);
  CALL GetWindow();
  CALL GetWindowProfile();
  CALL GetWindowType();
  CALL GetMoneyOperation();
  CALL GetWorkmanGroup();
  CALL GetApartmentWindowMaterial(vPlanning, vWindowGroup);
  CALL GetApartmentWindowWorkmanSalary(vWorkmanGroup, vPlanning, vWindowGroup);
  CALL GetWorkman();
  CALL GetWindowOption();
  CALL GetReport();
  CALL GetOffice();
  CALL GetAdvertChannel();
END$$

DROP PROCEDURE IF EXISTS `GetAgreementDetails`$$
-- Everything a move to the contract reopens: its windows, the details of its first window
-- and of that window's first drip edge, its payments, workmen and statuses, each set as its
-- own read procedure returns it, and last what the drawings of its other windows and drip
-- edges show (GetAgreementDrawingValues). The first set names the window and drip edge the details
-- were read for (NULL when there is none; their sets are then empty).
CREATE PROCEDURE `GetAgreementDetails`(IN pIDAgreement INT)
SQL SECURITY INVOKER
BEGIN
  DECLARE vWindow INT;
  DECLARE vOtliv INT;
  SET vWindow = (SELECT t.`AgreementWindowId` FROM `agreement_window` t
                  WHERE t.`IsDeleted` = 0 AND t.`AgreementId` = pIDAgreement
                  ORDER BY t.`AgreementWindowId` LIMIT 1);
  SET vOtliv = (SELECT t.`AgreementWindowOtlivId` FROM `agreement_window_otliv` t
                 WHERE t.`IsDeleted` = 0 AND t.`AgreementWindowId` = vWindow
                 ORDER BY t.`AgreementWindowOtlivId` LIMIT 1);
  SELECT vWindow AS `IDAgreementWindow`, vOtliv AS `IDAgreementWindowOtliv`;
  CALL GetAgreementWindow(pIDAgreement);
  CALL GetAgreementWindowSizePosition(vWindow);
  CALL GetAgreementWindowMaterial(vWindow);
  CALL GetAgreementWindowOtliv(vWindow);
  CALL GetAgreementWindowOtlivSizePosition(vOtliv);
  CALL GetAgreementWindowOption(vWindow);
  CALL GetAgreementWindowOperationParamColor(vWindow);
  CALL GetAgreementPayment(pIDAgreement);
  CALL GetAgreementWorkman(pIDAgreement);
  CALL GetAgreementOperationParamColor(pIDAgreement);
  CALL GetAgreementDrawingValues(pIDAgreement);
END$$

DROP PROCEDURE IF EXISTS `GetAgreementDrawingValues`$$
-- What the drawings of a contract's windows and drip edges show, for the rows that are not
-- current (the current ones are drawn from their detail lists): per live window (Kind 0),
-- its dimension values (Kind 1: position, value) and placed options (Kind 2: option, xpos,
-- ypos) as GetAgreementWindowSizePosition and GetAgreementWindowOption return them, and per
-- drip edge of those windows (Kind 3) its first dimension value as
-- GetAgreementWindowOtlivSizePosition orders them (xpos 0: it has none).
CREATE PROCEDURE `GetAgreementDrawingValues`(IN pIDAgreement INT)
SQL SECURITY INVOKER
BEGIN
  SELECT w.`AgreementId`, w.`AgreementWindowId`, 0 AS `Kind`, NULL AS `Id`, NULL AS `value`,
         NULL AS `xpos`, NULL AS `ypos`, 0 AS `Seq`
    FROM `agreement_window` w
   WHERE w.`AgreementId` = pIDAgreement AND w.`IsDeleted` = 0
  UNION ALL
  SELECT w.`AgreementId`, t.`AgreementWindowId`, 1, t.`SizePositionId`, t.`value`, NULL, NULL,
         t.`AgreementWindowSizePositionId`
    FROM `agreement_window` w
    JOIN `agreement_window_size_position` t
      ON t.`AgreementWindowId` = w.`AgreementWindowId` AND t.`IsDeleted` = 0
   WHERE w.`AgreementId` = pIDAgreement AND w.`IsDeleted` = 0
  UNION ALL
  SELECT w.`AgreementId`, t.`AgreementWindowId`, 2, t.`WindowOptionId`, NULL, t.`xpos`, t.`ypos`,
         t.`AgreementWindowOptionId`
    FROM `agreement_window` w
    JOIN `agreement_window_option` t
      ON t.`AgreementWindowId` = w.`AgreementWindowId` AND t.`IsDeleted` = 0
   WHERE w.`AgreementId` = pIDAgreement AND w.`IsDeleted` = 0
  UNION ALL
  SELECT w.`AgreementId`, o.`AgreementWindowId`, 3, o.`AgreementWindowOtlivId`,
         (SELECT s.`value` FROM `agreement_window_otliv_size_position` s
           WHERE s.`IsDeleted` = 0 AND s.`AgreementWindowOtlivId` = o.`AgreementWindowOtlivId`
           ORDER BY s.`AgreementWindowOtlivSizePositionId` LIMIT 1),
         EXISTS (SELECT 1 FROM `agreement_window_otliv_size_position` s
                  WHERE s.`IsDeleted` = 0
                    AND s.`AgreementWindowOtlivId` = o.`AgreementWindowOtlivId`),
         NULL, o.`AgreementWindowOtlivId`
    FROM `agreement_window` w
    JOIN `agreement_window_otliv` o
      ON o.`AgreementWindowId` = w.`AgreementWindowId` AND o.`IsDeleted` = 0
   WHERE w.`AgreementId` = pIDAgreement AND w.`IsDeleted` = 0
   ORDER BY `AgreementWindowId`, `Kind`, `Seq`;
END$$

DROP PROCEDURE IF EXISTS `GetAgreementWithDetails`$$
-- The contracts of a period as GetAgreement returns them, and what the move to the first of
-- them reopens, as GetAgreementDetails returns it; the first set names that contract.
CREATE PROCEDURE `GetAgreementWithDetails`(IN pBeginDate DATE, IN pEndDate DATE)
SQL SECURITY INVOKER
BEGIN
  DECLARE vAgreement INT;
  SET vAgreement = (SELECT a.`AgreementId` FROM `agreement` a
                     WHERE a.`IsDeleted` = 0 AND a.`AData` BETWEEN pBeginDate AND pEndDate
                     ORDER BY a.`AData`, a.`AgreementId` LIMIT 1);
  SELECT vAgreement AS `IDAgreement`;
  CALL GetAgreement(pBeginDate, pEndDate);
  CALL GetAgreementDetails(vAgreement);
END$$

DROP PROCEDURE IF EXISTS `GetStartupData`$$
-- What the program reads when it starts, in one call: the reference data as GetReferenceData
-- returns it, the contracts of the start-up period with the first one's details as
-- GetAgreementWithDetails returns them, the salary summary of the period, what was paid in
-- it, and the details (GetWorkmanDetails) of the workman the summary lists first: the first
-- by name of those listed on a contract of the period or paid in it, named in the set before
-- them. That one is cheap to find and is the summary's first row unless he earned nothing
-- there; the client then reads the details of the right one itself.
CREATE PROCEDURE `GetStartupData`(IN pBeginDate DATE, IN pEndDate DATE)
SQL SECURITY INVOKER
BEGIN
  DECLARE vWorkman INT;
  CALL GetReferenceData();
  CALL GetAgreementWithDetails(pBeginDate, pEndDate);
  CALL GetWorkmanSalary(pBeginDate, pEndDate);
  CALL GetWorkmanPaid(pBeginDate, pEndDate);
  SET vWorkman = (SELECT wk.`WorkmanId` FROM `workman` wk
                   WHERE wk.`IsDeleted` = 0
                     AND (wk.`WorkmanId` IN (SELECT aw.`WorkmanId`
                                               FROM `agreement` a
                                               JOIN `agreement_workman` aw
                                                 ON aw.`AgreementId` = a.`AgreementId`
                                                AND aw.`IsDeleted` = 0
                                              WHERE a.`AData` BETWEEN pBeginDate AND pEndDate
                                                AND a.`IsDeleted` = 0)
                          OR wk.`WorkmanId` IN (SELECT c.`WorkmanId`
                                                  FROM `workman_consuption` c
                                                 WHERE c.`IsDeleted` = 0
                                                   AND c.`AData` BETWEEN pBeginDate AND pEndDate))
                   ORDER BY wk.`FirstName`, wk.`SecondName`, wk.`WorkmanId` LIMIT 1);
  SELECT vWorkman AS `IDWorkman`;
  CALL GetWorkmanDetails(vWorkman);
END$$

DROP PROCEDURE IF EXISTS `GetAgreementWindowDetails`$$
-- Everything a move to the contract window reopens: its dimension values, materials, drip
-- edges, placed options and statuses, and the dimension values of its first drip edge,
-- each set as its own read procedure returns it. The first set names that drip edge.
CREATE PROCEDURE `GetAgreementWindowDetails`(IN pIDAgreementWindow INT)
SQL SECURITY INVOKER
BEGIN
  DECLARE vOtliv INT;
  SET vOtliv = (SELECT t.`AgreementWindowOtlivId` FROM `agreement_window_otliv` t
                 WHERE t.`IsDeleted` = 0 AND t.`AgreementWindowId` = pIDAgreementWindow
                 ORDER BY t.`AgreementWindowOtlivId` LIMIT 1);
  SELECT vOtliv AS `IDAgreementWindowOtliv`;
  CALL GetAgreementWindowSizePosition(pIDAgreementWindow);
  CALL GetAgreementWindowMaterial(pIDAgreementWindow);
  CALL GetAgreementWindowOtliv(pIDAgreementWindow);
  CALL GetAgreementWindowOtlivSizePosition(vOtliv);
  CALL GetAgreementWindowOption(pIDAgreementWindow);
  CALL GetAgreementWindowOperationParamColor(pIDAgreementWindow);
END$$

DROP PROCEDURE IF EXISTS `GetWorkmanDetails`$$
-- What a move to the workman of the salary summary reopens: his expenses and his contracts,
-- each set as its own read procedure returns it.
CREATE PROCEDURE `GetWorkmanDetails`(IN pIDWorkman INT)
SQL SECURITY INVOKER
BEGIN
  CALL GetWorkmanConsuption(pIDWorkman);
  CALL GetWorkmanSalaryDetail(pIDWorkman);
END$$

-- ---- deletes: the row and everything below it

DROP PROCEDURE IF EXISTS `DelWindowGroup`$$
CREATE PROCEDURE `DelWindowGroup`(IN pWindowGroupId INT)
SQL SECURITY INVOKER
BEGIN
  -- Children first, all in one transaction: a failure leaves everything as it was.
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  UPDATE `window_group_size_position` t
     SET t.`IsDeleted` = 1
   WHERE t.`WindowGroupId` = pWindowGroupId;
  UPDATE `apartment_window_material` t
     SET t.`IsDeleted` = 1
   WHERE t.`WindowGroupId` = pWindowGroupId;
  UPDATE `apartment_window_workman_salary` t
     SET t.`IsDeleted` = 1
   WHERE t.`WindowGroupId` = pWindowGroupId;
  UPDATE `window_group` t
     SET t.`IsDeleted` = 1
   WHERE t.`WindowGroupId` = pWindowGroupId;
  COMMIT;
END$$

DROP PROCEDURE IF EXISTS `DelOtlivGroup`$$
CREATE PROCEDURE `DelOtlivGroup`(IN pOtlivGroupId INT)
SQL SECURITY INVOKER
BEGIN
  -- Children first, all in one transaction: a failure leaves everything as it was.
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  UPDATE `otliv_group_size_position` t
     SET t.`IsDeleted` = 1
   WHERE t.`OtlivGroupId` = pOtlivGroupId;
  UPDATE `otliv_group` t
     SET t.`IsDeleted` = 1
   WHERE t.`OtlivGroupId` = pOtlivGroupId;
  COMMIT;
END$$

DROP PROCEDURE IF EXISTS `DelWindowType`$$
CREATE PROCEDURE `DelWindowType`(IN pWindowTypeId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `window_type` t
     SET t.`IsDeleted` = 1
   WHERE t.`WindowTypeId` = pWindowTypeId;
END$$

DROP PROCEDURE IF EXISTS `DelWindowProfile`$$
CREATE PROCEDURE `DelWindowProfile`(IN pWindowProfileId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `window_profile` t
     SET t.`IsDeleted` = 1
   WHERE t.`WindowProfileId` = pWindowProfileId;
END$$

DROP PROCEDURE IF EXISTS `DelSizePosition`$$
CREATE PROCEDURE `DelSizePosition`(IN pSizePositionId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `size_position` t
     SET t.`IsDeleted` = 1
   WHERE t.`SizePositionId` = pSizePositionId;
END$$

DROP PROCEDURE IF EXISTS `DelWindowGroupSizePosition`$$
CREATE PROCEDURE `DelWindowGroupSizePosition`(IN pWindowGroupSizePositionId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `window_group_size_position` t
     SET t.`IsDeleted` = 1
   WHERE t.`WindowGroupSizePositionId` = pWindowGroupSizePositionId;
END$$

DROP PROCEDURE IF EXISTS `DelMaterial`$$
CREATE PROCEDURE `DelMaterial`(IN pMaterialId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `material` t
     SET t.`IsDeleted` = 1
   WHERE t.`MaterialId` = pMaterialId;
END$$

DROP PROCEDURE IF EXISTS `DelWindowOption`$$
CREATE PROCEDURE `DelWindowOption`(IN pWindowOptionId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `window_option` t
     SET t.`IsDeleted` = 1
   WHERE t.`WindowOptionId` = pWindowOptionId;
END$$

DROP PROCEDURE IF EXISTS `DelWindow`$$
CREATE PROCEDURE `DelWindow`(IN pWindowId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `window` t
     SET t.`IsDeleted` = 1
   WHERE t.`WindowId` = pWindowId;
END$$

DROP PROCEDURE IF EXISTS `DelOtliv`$$
CREATE PROCEDURE `DelOtliv`(IN pOtlivId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `otliv` t
     SET t.`IsDeleted` = 1
   WHERE t.`OtlivId` = pOtlivId;
END$$

DROP PROCEDURE IF EXISTS `DelOtlivGroupSizePosition`$$
CREATE PROCEDURE `DelOtlivGroupSizePosition`(IN pOtlivGroupSizePositionId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `otliv_group_size_position` t
     SET t.`IsDeleted` = 1
   WHERE t.`OtlivGroupSizePositionId` = pOtlivGroupSizePositionId;
END$$

DROP PROCEDURE IF EXISTS `DelOffice`$$
CREATE PROCEDURE `DelOffice`(IN pOfficeId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `Office` t
     SET t.`IsDeleted` = 1
   WHERE t.`OfficeId` = pOfficeId;
END$$

DROP PROCEDURE IF EXISTS `DelAdvertChannel`$$
-- Contracts and sums keep the channel: the summary still names it for past periods.
CREATE PROCEDURE `DelAdvertChannel`(IN pAdvertChannelId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `advert_channel` t
     SET t.`IsDeleted` = 1
   WHERE t.`AdvertChannelId` = pAdvertChannelId;
END$$

DROP PROCEDURE IF EXISTS `DelApartmentPlanning`$$
CREATE PROCEDURE `DelApartmentPlanning`(IN pApartmentPlanningId INT)
SQL SECURITY INVOKER
BEGIN
  -- The planning's norms go with it, as a window kind's do: contracts of this planning must
  -- neither copy nor be paid by norms nobody can see or edit any more.
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  UPDATE `apartment_window_material` t
     SET t.`IsDeleted` = 1
   WHERE t.`ApartmentPlanningId` = pApartmentPlanningId;
  UPDATE `apartment_window_workman_salary` t
     SET t.`IsDeleted` = 1
   WHERE t.`ApartmentPlanningId` = pApartmentPlanningId;
  UPDATE `apartment_planning` t
     SET t.`IsDeleted` = 1
   WHERE t.`ApartmentPlanningId` = pApartmentPlanningId;
  COMMIT;
END$$

DROP PROCEDURE IF EXISTS `DelClient`$$
CREATE PROCEDURE `DelClient`(IN pClientId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `client` t
     SET t.`IsDeleted` = 1
   WHERE t.`ClientId` = pClientId;
END$$

DROP PROCEDURE IF EXISTS `DelWorkmanGroup`$$
CREATE PROCEDURE `DelWorkmanGroup`(IN pWorkmanGroupId INT)
SQL SECURITY INVOKER
BEGIN
  -- The trade's pay norms go with it; its workmen stay, without a trade.
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  UPDATE `apartment_window_workman_salary` t
     SET t.`IsDeleted` = 1
   WHERE t.`WorkmanGroupId` = pWorkmanGroupId;
  UPDATE `workman_group` t
     SET t.`IsDeleted` = 1
   WHERE t.`WorkmanGroupId` = pWorkmanGroupId;
  COMMIT;
END$$

DROP PROCEDURE IF EXISTS `DelWorkman`$$
CREATE PROCEDURE `DelWorkman`(IN pWorkmanId INT)
SQL SECURITY INVOKER
BEGIN
  -- What was paid to the workman goes with him.
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  UPDATE `workman_consuption` t
     SET t.`IsDeleted` = 1
   WHERE t.`WorkmanId` = pWorkmanId;
  UPDATE `workman` t
     SET t.`IsDeleted` = 1
   WHERE t.`WorkmanId` = pWorkmanId;
  COMMIT;
END$$

DROP PROCEDURE IF EXISTS `DelMoneyOperation`$$
CREATE PROCEDURE `DelMoneyOperation`(IN pMoneyOperationId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `money_operation` t
     SET t.`IsDeleted` = 1
   WHERE t.`MoneyOperationId` = pMoneyOperationId;
END$$

DROP PROCEDURE IF EXISTS `DelReport`$$
CREATE PROCEDURE `DelReport`(IN pReportId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `report` t
     SET t.`IsDeleted` = 1
   WHERE t.`ReportId` = pReportId;
END$$

DROP PROCEDURE IF EXISTS `DelOperationParamColor`$$
CREATE PROCEDURE `DelOperationParamColor`(IN pOperationParamColorId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `operation_param_color` t
     SET t.`IsDeleted` = 1
   WHERE t.`OperationParamColorId` = pOperationParamColorId;
END$$

DROP PROCEDURE IF EXISTS `DelAgreement`$$
CREATE PROCEDURE `DelAgreement`(IN pAgreementId INT)
SQL SECURITY INVOKER
BEGIN
  -- Children first, all in one transaction: a failure leaves everything as it was.
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  UPDATE `agreement_window_otliv_size_position` t
    JOIN `agreement_window_otliv` o ON o.`AgreementWindowOtlivId` = t.`AgreementWindowOtlivId`
    JOIN `agreement_window` w ON w.`AgreementWindowId` = o.`AgreementWindowId`
     SET t.`IsDeleted` = 1
   WHERE w.`AgreementId` = pAgreementId;
  UPDATE `agreement_window_size_position` t
    JOIN `agreement_window` w ON w.`AgreementWindowId` = t.`AgreementWindowId`
     SET t.`IsDeleted` = 1
   WHERE w.`AgreementId` = pAgreementId;
  UPDATE `agreement_window_material` t
    JOIN `agreement_window` w ON w.`AgreementWindowId` = t.`AgreementWindowId`
     SET t.`IsDeleted` = 1
   WHERE w.`AgreementId` = pAgreementId;
  UPDATE `agreement_window_option` t
    JOIN `agreement_window` w ON w.`AgreementWindowId` = t.`AgreementWindowId`
     SET t.`IsDeleted` = 1
   WHERE w.`AgreementId` = pAgreementId;
  UPDATE `agreement_window_operation_param_color` t
    JOIN `agreement_window` w ON w.`AgreementWindowId` = t.`AgreementWindowId`
     SET t.`IsDeleted` = 1
   WHERE w.`AgreementId` = pAgreementId;
  UPDATE `agreement_window_otliv` t
    JOIN `agreement_window` w ON w.`AgreementWindowId` = t.`AgreementWindowId`
     SET t.`IsDeleted` = 1
   WHERE w.`AgreementId` = pAgreementId;
  UPDATE `agreement_window` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementId` = pAgreementId;
  UPDATE `agreement_payment` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementId` = pAgreementId;
  UPDATE `agreement_workman` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementId` = pAgreementId;
  UPDATE `agreement_operation_param_color` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementId` = pAgreementId;
  UPDATE `agreement` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementId` = pAgreementId;
  COMMIT;
END$$

DROP PROCEDURE IF EXISTS `DelAgreementPayment`$$
CREATE PROCEDURE `DelAgreementPayment`(IN pAgreementPaymentId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `agreement_payment` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementPaymentId` = pAgreementPaymentId;
END$$

DROP PROCEDURE IF EXISTS `DelAgreementWindow`$$
CREATE PROCEDURE `DelAgreementWindow`(IN pAgreementWindowId INT)
SQL SECURITY INVOKER
BEGIN
  -- Children first, all in one transaction: a failure leaves everything as it was.
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  UPDATE `agreement_window_otliv_size_position` t
    JOIN `agreement_window_otliv` o ON o.`AgreementWindowOtlivId` = t.`AgreementWindowOtlivId`
    JOIN `agreement_window` w ON w.`AgreementWindowId` = o.`AgreementWindowId`
     SET t.`IsDeleted` = 1
   WHERE w.`AgreementWindowId` = pAgreementWindowId;
  UPDATE `agreement_window_size_position` t
    JOIN `agreement_window` w ON w.`AgreementWindowId` = t.`AgreementWindowId`
     SET t.`IsDeleted` = 1
   WHERE w.`AgreementWindowId` = pAgreementWindowId;
  UPDATE `agreement_window_material` t
    JOIN `agreement_window` w ON w.`AgreementWindowId` = t.`AgreementWindowId`
     SET t.`IsDeleted` = 1
   WHERE w.`AgreementWindowId` = pAgreementWindowId;
  UPDATE `agreement_window_option` t
    JOIN `agreement_window` w ON w.`AgreementWindowId` = t.`AgreementWindowId`
     SET t.`IsDeleted` = 1
   WHERE w.`AgreementWindowId` = pAgreementWindowId;
  UPDATE `agreement_window_operation_param_color` t
    JOIN `agreement_window` w ON w.`AgreementWindowId` = t.`AgreementWindowId`
     SET t.`IsDeleted` = 1
   WHERE w.`AgreementWindowId` = pAgreementWindowId;
  UPDATE `agreement_window_otliv` t
    JOIN `agreement_window` w ON w.`AgreementWindowId` = t.`AgreementWindowId`
     SET t.`IsDeleted` = 1
   WHERE w.`AgreementWindowId` = pAgreementWindowId;
  UPDATE `agreement_window` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementWindowId` = pAgreementWindowId;
  COMMIT;
END$$

DROP PROCEDURE IF EXISTS `DelAgreementWindowSizePosition`$$
CREATE PROCEDURE `DelAgreementWindowSizePosition`(IN pAgreementWindowSizePositionId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `agreement_window_size_position` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementWindowSizePositionId` = pAgreementWindowSizePositionId;
END$$

DROP PROCEDURE IF EXISTS `DelAgreementWindowMaterial`$$
CREATE PROCEDURE `DelAgreementWindowMaterial`(IN pAgreementWindowMaterialId INT)
SQL SECURITY INVOKER
BEGIN
  -- Children first, all in one transaction: a failure leaves everything as it was.
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  UPDATE `agreement_window_option` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementWindowMaterialId` = pAgreementWindowMaterialId;
  UPDATE `agreement_window_material` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementWindowMaterialId` = pAgreementWindowMaterialId;
  COMMIT;
END$$

DROP PROCEDURE IF EXISTS `DelAgreementWorkman`$$
CREATE PROCEDURE `DelAgreementWorkman`(IN pAgreementWorkmanId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `agreement_workman` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementWorkmanId` = pAgreementWorkmanId;
END$$

DROP PROCEDURE IF EXISTS `DelAgreementWindowOption`$$
CREATE PROCEDURE `DelAgreementWindowOption`(IN pAgreementWindowOptionId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `agreement_window_option` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementWindowOptionId` = pAgreementWindowOptionId;
END$$

DROP PROCEDURE IF EXISTS `DelStaleAgreementWindowOption`$$
-- A contract window's material row that was given another material keeps no placement of
-- an option of its old material (nor of an option gone from the catalog).
CREATE PROCEDURE `DelStaleAgreementWindowOption`(IN pIDAgreementWindowMaterial INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `agreement_window_option` o
    JOIN `agreement_window_material` m
      ON m.`AgreementWindowMaterialId` = o.`AgreementWindowMaterialId`
    LEFT JOIN `window_option` w ON w.`WindowOptionId` = o.`WindowOptionId`
     SET o.`IsDeleted` = 1
   WHERE o.`AgreementWindowMaterialId` = pIDAgreementWindowMaterial
     AND o.`IsDeleted` = 0
     AND NOT (w.`MaterialId` <=> m.`MaterialId`);
END$$

DROP PROCEDURE IF EXISTS `DelAgreementWindowOtliv`$$
CREATE PROCEDURE `DelAgreementWindowOtliv`(IN pAgreementWindowOtlivId INT)
SQL SECURITY INVOKER
BEGIN
  -- Children first, all in one transaction: a failure leaves everything as it was.
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  UPDATE `agreement_window_otliv_size_position` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementWindowOtlivId` = pAgreementWindowOtlivId;
  UPDATE `agreement_window_otliv` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementWindowOtlivId` = pAgreementWindowOtlivId;
  COMMIT;
END$$

DROP PROCEDURE IF EXISTS `DelAgreementWindowOtlivSizePosition`$$
CREATE PROCEDURE `DelAgreementWindowOtlivSizePosition`(IN pAgreementWindowOtlivSizePositionId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `agreement_window_otliv_size_position` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementWindowOtlivSizePositionId` = pAgreementWindowOtlivSizePositionId;
END$$

DROP PROCEDURE IF EXISTS `DelAgreementOperationParamColor`$$
CREATE PROCEDURE `DelAgreementOperationParamColor`(IN pAgreementOperationParamColorId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `agreement_operation_param_color` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementOperationParamColorId` = pAgreementOperationParamColorId;
END$$

DROP PROCEDURE IF EXISTS `DelAgreementWindowOperationParamColor`$$
CREATE PROCEDURE `DelAgreementWindowOperationParamColor`(IN pAgreementWindowOperationParamColorId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `agreement_window_operation_param_color` t
     SET t.`IsDeleted` = 1
   WHERE t.`AgreementWindowOperationParamColorId` = pAgreementWindowOperationParamColorId;
END$$

DROP PROCEDURE IF EXISTS `DelApartmentWindowMaterial`$$
CREATE PROCEDURE `DelApartmentWindowMaterial`(IN pApartmentWindowMaterialId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `apartment_window_material` t
     SET t.`IsDeleted` = 1
   WHERE t.`ApartmentWindowMaterialId` = pApartmentWindowMaterialId;
END$$

DROP PROCEDURE IF EXISTS `DelApartmentWindowWorkmanSalary`$$
CREATE PROCEDURE `DelApartmentWindowWorkmanSalary`(IN pApartmentWindowWorkmanSalaryId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `apartment_window_workman_salary` t
     SET t.`IsDeleted` = 1
   WHERE t.`ApartmentWindowWorkmanSalaryId` = pApartmentWindowWorkmanSalaryId;
END$$

DROP PROCEDURE IF EXISTS `DelWorkmanConsuption`$$
CREATE PROCEDURE `DelWorkmanConsuption`(IN pWorkmanConsuptionId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `workman_consuption` t
     SET t.`IsDeleted` = 1
   WHERE t.`WorkmanConsuptionId` = pWorkmanConsuptionId;
END$$

DROP PROCEDURE IF EXISTS `DelAdvertismentMoney`$$
CREATE PROCEDURE `DelAdvertismentMoney`(IN pAdvertismentMoneyId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `advertisment_money` t
     SET t.`IsDeleted` = 1
   WHERE t.`AdvertismentMoneyId` = pAdvertismentMoneyId;
END$$

-- ---- inserts of rows that carry a picture or come from a kind's positions and norms

DROP PROCEDURE IF EXISTS `AddWindow`$$
CREATE PROCEDURE `AddWindow`(IN pIDWindowGroup INT, IN pWindowImage LONGBLOB)
SQL SECURITY INVOKER
BEGIN
  INSERT INTO `window` (`WindowGroupId`, `WindowImage`)
  VALUES (pIDWindowGroup, pWindowImage);
END$$

DROP PROCEDURE IF EXISTS `AddWindowOption`$$
CREATE PROCEDURE `AddWindowOption`(IN pIDMaterial INT, IN pOptionImage LONGBLOB)
SQL SECURITY INVOKER
BEGIN
  INSERT INTO `window_option` (`MaterialId`, `OptionImage`)
  VALUES (pIDMaterial, pOptionImage);
END$$

DROP PROCEDURE IF EXISTS `AddOtliv`$$
CREATE PROCEDURE `AddOtliv`(IN pIDOtlivGroup INT, IN pOtlivImage LONGBLOB)
SQL SECURITY INVOKER
BEGIN
  INSERT INTO `otliv` (`OtlivGroupId`, `OtlivImage`)
  VALUES (pIDOtlivGroup, pOtlivImage);
END$$

DROP PROCEDURE IF EXISTS `AddAgreementWindowSizePosition`$$
CREATE PROCEDURE `AddAgreementWindowSizePosition`(IN pIDAgreementWindow INT, IN pIDSizePosition INT, IN pValue VARCHAR(20) CHARACTER SET utf8mb4)
SQL SECURITY INVOKER
BEGIN
  INSERT INTO `agreement_window_size_position` (`AgreementWindowId`, `SizePositionId`, `value`)
  VALUES (pIDAgreementWindow, pIDSizePosition, pValue);
END$$

DROP PROCEDURE IF EXISTS `AddAgreementWindowMaterial`$$
CREATE PROCEDURE `AddAgreementWindowMaterial`(IN pIDAgreementWindow INT, IN pIDMaterial INT, IN pValue VARCHAR(15) CHARACTER SET utf8mb4)
SQL SECURITY INVOKER
BEGIN
  INSERT INTO `agreement_window_material` (`AgreementWindowId`, `MaterialId`, `value`)
  VALUES (pIDAgreementWindow, pIDMaterial, pValue);
END$$

DROP PROCEDURE IF EXISTS `AddAgreementWindowOption`$$
CREATE PROCEDURE `AddAgreementWindowOption`(IN pIDAgreementWindow INT, IN pIDAgreementWindowMaterial INT, IN pIDWindowOption INT, IN pXPos INT, IN pYPos INT)
SQL SECURITY INVOKER
BEGIN
  INSERT INTO `agreement_window_option` (`AgreementWindowId`, `AgreementWindowMaterialId`, `WindowOptionId`, `xpos`, `ypos`)
  VALUES (pIDAgreementWindow, pIDAgreementWindowMaterial, pIDWindowOption, pXPos, pYPos);
END$$

DROP PROCEDURE IF EXISTS `AddAgreementWindowOtlivSizePosition`$$
-- The client passes the value as a number; it is kept as text like every dimension value.
CREATE PROCEDURE `AddAgreementWindowOtlivSizePosition`(IN pIDAgreementWindowOtliv INT, IN pIDSizePosition INT, IN pValue VARCHAR(45) CHARACTER SET utf8mb4)
SQL SECURITY INVOKER
BEGIN
  INSERT INTO `agreement_window_otliv_size_position` (`AgreementWindowOtlivId`, `SizePositionId`, `value`)
  VALUES (pIDAgreementWindowOtliv, pIDSizePosition, pValue);
END$$

-- Ours: the picture commands with the client's token of the new row. A call sent again
-- after its answer was lost finds its row by the token and stores nothing twice.
DROP PROCEDURE IF EXISTS `korvana_add_window`$$
CREATE PROCEDURE `korvana_add_window`(IN pIDWindowGroup INT, IN pWindowImage LONGBLOB, IN pRowToken BINARY(16))
SQL SECURITY INVOKER
BEGIN
  IF pRowToken IS NULL OR NOT EXISTS (SELECT 1 FROM `window` WHERE `RowToken` = pRowToken) THEN
    INSERT INTO `window` (`WindowGroupId`, `WindowImage`, `RowToken`)
    VALUES (pIDWindowGroup, pWindowImage, pRowToken);
  END IF;
END$$

DROP PROCEDURE IF EXISTS `korvana_add_window_option`$$
CREATE PROCEDURE `korvana_add_window_option`(IN pIDMaterial INT, IN pOptionImage LONGBLOB, IN pRowToken BINARY(16))
SQL SECURITY INVOKER
BEGIN
  IF pRowToken IS NULL OR NOT EXISTS (SELECT 1 FROM `window_option` WHERE `RowToken` = pRowToken) THEN
    INSERT INTO `window_option` (`MaterialId`, `OptionImage`, `RowToken`)
    VALUES (pIDMaterial, pOptionImage, pRowToken);
  END IF;
END$$

DROP PROCEDURE IF EXISTS `korvana_add_otliv`$$
CREATE PROCEDURE `korvana_add_otliv`(IN pIDOtlivGroup INT, IN pOtlivImage LONGBLOB, IN pRowToken BINARY(16))
SQL SECURITY INVOKER
BEGIN
  IF pRowToken IS NULL OR NOT EXISTS (SELECT 1 FROM `otliv` WHERE `RowToken` = pRowToken) THEN
    INSERT INTO `otliv` (`OtlivGroupId`, `OtlivImage`, `RowToken`)
    VALUES (pIDOtlivGroup, pOtlivImage, pRowToken);
  END IF;
END$$

-- ---- the marks of width, height and length (beyond the given procedures)

DROP PROCEDURE IF EXISTS `korvana_get_size_measures`$$
-- Every mark of every live kind's layout: Kind 1 window kinds, 2 drip-edge kinds; the kind,
-- the position marked and its mark (1 width, 2 height, 3 length).
CREATE PROCEDURE `korvana_get_size_measures`()
SQL SECURITY INVOKER
BEGIN
  SELECT 1 AS `Kind`, t.`WindowGroupId` AS `GroupId`, t.`SizePositionId`, t.`Measure`
    FROM `window_group_size_position` t
   WHERE t.`IsDeleted` = 0 AND t.`Measure` IS NOT NULL
  UNION ALL
  SELECT 2, t.`OtlivGroupId`, t.`SizePositionId`, t.`Measure`
    FROM `otliv_group_size_position` t
   WHERE t.`IsDeleted` = 0 AND t.`Measure` IS NOT NULL
   ORDER BY `Kind`, `GroupId`, `Measure`;
END$$

DROP PROCEDURE IF EXISTS `korvana_set_size_measure`$$
-- Marks the position of a kind's layout (pKind 1 a window kind, 2 a drip-edge kind) as
-- pMeasure, taking the mark off any other position of the kind; a NULL position only takes
-- it off. One statement per kind, so the marks never stand half-moved.
CREATE PROCEDURE `korvana_set_size_measure`(IN pKind INT, IN pIDGroup INT, IN pMeasure INT,
                                            IN pIDSizePosition INT)
SQL SECURITY INVOKER
BEGIN
  IF pKind = 1 AND pMeasure IN (1, 2) THEN
    UPDATE `window_group_size_position`
       SET `Measure` = IF(`SizePositionId` <=> pIDSizePosition, pMeasure, NULL)
     WHERE `WindowGroupId` = pIDGroup AND `IsDeleted` = 0
       AND (`Measure` = pMeasure OR `SizePositionId` <=> pIDSizePosition);
  ELSEIF pKind = 2 AND pMeasure = 3 THEN
    UPDATE `otliv_group_size_position`
       SET `Measure` = IF(`SizePositionId` <=> pIDSizePosition, pMeasure, NULL)
     WHERE `OtlivGroupId` = pIDGroup AND `IsDeleted` = 0
       AND (`Measure` = pMeasure OR `SizePositionId` <=> pIDSizePosition);
  ELSE
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Неизвестная отметка размера';
  END IF;
END$$

DELIMITER ;


-- ------------------------------------------------------------------------ finding contracts
-- What the find box looks in: per contract its number, the customer's names, street and
-- house as one lower-case text (ё as е) between blanks, and every phone of the customer as digits in each
-- form it is dialled (9123456789, 79123456789, 89123456789), so that a fragment typed as
-- "+7 912", "8(912)" or "912-" finds it by plain substring. A narrow table of our own, kept
-- by the triggers below: a find scans it in memory instead of the contract and customer rows.

CREATE TABLE IF NOT EXISTS `agreement_find` (
  `AgreementId` INT NOT NULL,
  `Words` VARCHAR(200) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  `Phones` VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin NULL,
  PRIMARY KEY (`AgreementId`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

DELIMITER $$

DROP FUNCTION IF EXISTS `korvana_find_text`$$
CREATE FUNCTION `korvana_find_text`(pText VARCHAR(255) CHARACTER SET utf8mb4)
RETURNS VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
DETERMINISTIC NO SQL
RETURN REPLACE(LOWER(COALESCE(pText, '')), 'ё', 'е')$$

DROP FUNCTION IF EXISTS `korvana_address`$$
-- A customer's address as the lists write it: "ул. Ленина, д. 5, кв. 12", parts left out
-- when empty.
CREATE FUNCTION `korvana_address`(pStreet VARCHAR(25) CHARACTER SET utf8mb4,
                                  pHome VARCHAR(6) CHARACTER SET utf8mb4,
                                  pApartment VARCHAR(6) CHARACTER SET utf8mb4)
RETURNS VARCHAR(60) CHARACTER SET utf8mb4
DETERMINISTIC NO SQL
RETURN CONCAT_WS(', ', NULLIF(pStreet, ''), NULLIF(CONCAT('д. ', pHome), 'д. '),
                 NULLIF(CONCAT('кв. ', pApartment), 'кв. '))$$

DROP FUNCTION IF EXISTS `korvana_phone_forms`$$
-- The digits of each number in a phone text (numbers end at , ; / or a line break), a
-- number of ten digits, or of eleven beginning with 7 or 8, in all three dialled forms.
CREATE FUNCTION `korvana_phone_forms`(pText TEXT CHARACTER SET utf8mb4)
RETURNS VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin
DETERMINISTIC NO SQL
BEGIN
  DECLARE vOut VARCHAR(1000) DEFAULT '';
  DECLARE vNumber VARCHAR(40) DEFAULT '';
  DECLARE vNational VARCHAR(40);
  DECLARE i INT DEFAULT 1;
  DECLARE n INT;
  DECLARE c CHAR(1) CHARACTER SET utf8mb4;
  SET n = CHAR_LENGTH(COALESCE(pText, ''));
  WHILE i <= n + 1 DO
    SET c = IF(i <= n, SUBSTRING(pText, i, 1), ',');
    IF c BETWEEN '0' AND '9' THEN
      IF CHAR_LENGTH(vNumber) < 20 THEN
        SET vNumber = CONCAT(vNumber, c);
      END IF;
    ELSEIF c IN (',', ';', '/', '\n', '\r') THEN
      IF vNumber <> '' THEN
        SET vNational = NULL;
        IF CHAR_LENGTH(vNumber) = 10 THEN
          SET vNational = vNumber;
        ELSEIF CHAR_LENGTH(vNumber) = 11 AND LEFT(vNumber, 1) IN ('7', '8') THEN
          SET vNational = SUBSTRING(vNumber, 2);
        END IF;
        SET vOut = CONCAT(vOut, ' ', IF(vNational IS NULL, vNumber,
                          CONCAT(vNational, ' 7', vNational, ' 8', vNational)));
        SET vNumber = '';
      END IF;
    END IF;
    SET i = i + 1;
  END WHILE;
  RETURN LEFT(TRIM(vOut), 255);
END$$

DROP PROCEDURE IF EXISTS `korvana_find_refresh`$$
-- Writes the find row of one contract (pAgreement) or of every contract of one customer
-- (pClient) afresh from the rows as they stand; with neither, of every contract without one.
CREATE PROCEDURE `korvana_find_refresh`(IN pAgreement INT, IN pClient INT)
BEGIN
  REPLACE INTO `agreement_find` (`AgreementId`, `Words`, `Phones`)
  SELECT a.`AgreementId`,
         CONCAT(' ', LEFT(korvana_find_text(CONCAT_WS(' ', a.`Number`, c.`FirstName`,
                         c.`SecondName`, c.`LastName`, c.`Street`, c.`Home`)), 197), ' '),
         korvana_phone_forms(CONCAT_WS(',', c.`PhoneMobile`, c.`PhoneHome`))
    FROM `agreement` a
    LEFT JOIN `client` c ON c.`ClientId` = a.`ClientId`
   WHERE (pAgreement IS NOT NULL AND a.`AgreementId` = pAgreement)
      OR (pClient IS NOT NULL AND a.`ClientId` = pClient)
      -- Neither: every contract that has no row yet (those stored before the table).
      OR (pAgreement IS NULL AND pClient IS NULL
          AND NOT EXISTS (SELECT 1 FROM `agreement_find` f
                           WHERE f.`AgreementId` = a.`AgreementId`));
END$$

DROP TRIGGER IF EXISTS `agreement_find_ai`$$
CREATE TRIGGER `agreement_find_ai` AFTER INSERT ON `agreement` FOR EACH ROW
  CALL korvana_find_refresh(NEW.`AgreementId`, NULL)$$

DROP TRIGGER IF EXISTS `agreement_find_au`$$
CREATE TRIGGER `agreement_find_au` AFTER UPDATE ON `agreement` FOR EACH ROW
BEGIN
  IF NOT (NEW.`Number` <=> OLD.`Number`) OR NOT (NEW.`ClientId` <=> OLD.`ClientId`) THEN
    CALL korvana_find_refresh(NEW.`AgreementId`, NULL);
  END IF;
END$$

DROP TRIGGER IF EXISTS `client_find_au`$$
CREATE TRIGGER `client_find_au` AFTER UPDATE ON `client` FOR EACH ROW
  CALL korvana_find_refresh(NULL, NEW.`ClientId`)$$

DELIMITER ;

-- Contracts stored before the table existed (an upgrade) get their rows once.
CALL korvana_find_refresh(NULL, NULL);

DELIMITER $$

DROP PROCEDURE IF EXISTS `FindAgreements`$$
-- The live contracts of every period in which each word of pText occurs (a part of the
-- number, a name, the street or the house), or whose customer's phones hold the digits of
-- a text that is a phone; matched as plain text, so % _ and quotes are only characters. The
-- newest first, at most 200.
CREATE PROCEDURE `FindAgreements`(IN pText VARCHAR(100) CHARACTER SET utf8mb4)
SQL SECURITY INVOKER
BEGIN
  DECLARE vRest VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;
  DECLARE vWord VARCHAR(255) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin;
  DECLARE w1, w2, w3, w4, w5, w6 VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT NULL;
  DECLARE vCount INT DEFAULT 0;
  DECLARE vDigits VARCHAR(100) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin DEFAULT NULL;
  SET vRest = TRIM(REPLACE(REPLACE(REPLACE(korvana_find_text(pText), ',', ' '), '\t', ' '),
                           '\n', ' '));
  WHILE vRest <> '' AND vCount < 6 DO
    SET vWord = SUBSTRING_INDEX(vRest, ' ', 1);
    SET vRest = TRIM(SUBSTRING(vRest, CHAR_LENGTH(vWord) + 2));
    IF vWord <> '' THEN
      SET vCount = vCount + 1;
      -- Beside other words a house or a number ("ленина 5") is a whole word: 5 is not 50.
      IF vWord REGEXP '^[0-9]' AND (vRest <> '' OR vCount > 1) THEN
        SET vWord = CONCAT(' ', vWord, ' ');
      END IF;
      CASE vCount
        WHEN 1 THEN SET w1 = vWord;
        WHEN 2 THEN SET w2 = vWord;
        WHEN 3 THEN SET w3 = vWord;
        WHEN 4 THEN SET w4 = vWord;
        WHEN 5 THEN SET w5 = vWord;
        ELSE SET w6 = vWord;
      END CASE;
    END IF;
  END WHILE;
  -- A text of digits and the signs a phone is written with is also looked for in phones.
  IF TRIM(COALESCE(pText, '')) REGEXP '^[-+0-9(). ]+$' THEN
    SET vDigits = REGEXP_REPLACE(pText, '[^0-9]', '');
    IF CHAR_LENGTH(vDigits) < 3 THEN
      SET vDigits = NULL;
    END IF;
  END IF;
  SELECT a.`AgreementId`,
         a.`ClientId`,
         a.`AData`,
         a.`Number`,
         CONCAT_WS(' ', c.`FirstName`, c.`SecondName`, c.`LastName`) AS `Customer`,
         korvana_address(c.`Street`, c.`Home`, c.`Apartment`) AS `Address`,
         a.`summa`,
         ROUND(COALESCE(a.`summa`, 0)
               - COALESCE((SELECT SUM(p.`summa`) FROM `agreement_payment` p
                            WHERE p.`AgreementId` = a.`AgreementId` AND p.`IsDeleted` = 0), 0),
               2) AS `Debt`
    -- The narrow find rows are scanned first, and only those that match are joined.
    FROM `agreement_find` f
    STRAIGHT_JOIN `agreement` a ON a.`AgreementId` = f.`AgreementId` AND a.`IsDeleted` = 0
    LEFT JOIN `client` c ON c.`ClientId` = a.`ClientId`
   WHERE vCount > 0
     AND ((LOCATE(w1, f.`Words`) > 0
           AND (w2 IS NULL OR LOCATE(w2, f.`Words`) > 0)
           AND (w3 IS NULL OR LOCATE(w3, f.`Words`) > 0)
           AND (w4 IS NULL OR LOCATE(w4, f.`Words`) > 0)
           AND (w5 IS NULL OR LOCATE(w5, f.`Words`) > 0)
           AND (w6 IS NULL OR LOCATE(w6, f.`Words`) > 0))
          OR (vDigits IS NOT NULL AND LOCATE(vDigits, f.`Phones`) > 0))
   ORDER BY a.`AData` DESC, a.`AgreementId` DESC
   LIMIT 200;
END$$

DELIMITER ;

-- ------------------------------------------------------------------ who owes, customer card

DELIMITER $$

DROP FUNCTION IF EXISTS `korvana_window_size`$$
-- A window's width (pMeasure 1) or height (2) as measured: the value of the position its
-- kind marks so, and for a kind without that mark the window's first (or second) value.
CREATE FUNCTION `korvana_window_size`(pAgreementWindow INT, pMeasure INT)
RETURNS VARCHAR(20) CHARACTER SET utf8mb4
READS SQL DATA
BEGIN
  DECLARE vGroup INT DEFAULT NULL;
  DECLARE vOffset INT DEFAULT 0;
  SET vGroup = (SELECT wi.`WindowGroupId` FROM `agreement_window` w
                  JOIN `window` wi ON wi.`WindowId` = w.`WindowId`
                 WHERE w.`AgreementWindowId` = pAgreementWindow);
  IF EXISTS (SELECT 1 FROM `window_group_size_position` g
              WHERE g.`WindowGroupId` = vGroup AND g.`IsDeleted` = 0 AND g.`Measure` = pMeasure) THEN
    RETURN (SELECT s.`value` FROM `agreement_window_size_position` s
              JOIN `window_group_size_position` g
                ON g.`SizePositionId` = s.`SizePositionId` AND g.`IsDeleted` = 0
               AND g.`WindowGroupId` = vGroup AND g.`Measure` = pMeasure
             WHERE s.`AgreementWindowId` = pAgreementWindow AND s.`IsDeleted` = 0
             ORDER BY s.`AgreementWindowSizePositionId` LIMIT 1);
  END IF;
  SET vOffset = GREATEST(pMeasure - 1, 0);
  RETURN (SELECT s.`value` FROM `agreement_window_size_position` s
           WHERE s.`AgreementWindowId` = pAgreementWindow AND s.`IsDeleted` = 0
           ORDER BY s.`AgreementWindowSizePositionId` LIMIT 1 OFFSET vOffset);
END$$

DROP PROCEDURE IF EXISTS `GetDebtors`$$
-- The live contracts dated pDays days ago or earlier on which something is still owed (to
-- the kopeck), with the customer's phones, what was paid and when last; the most owed first.
CREATE PROCEDURE `GetDebtors`(IN pDays INT)
SQL SECURITY INVOKER
BEGIN
  SELECT a.`AgreementId`,
         a.`ClientId`,
         a.`AData`,
         a.`Number`,
         CONCAT_WS(' ', c.`FirstName`, c.`SecondName`, c.`LastName`) AS `Customer`,
         c.`PhoneMobile`,
         c.`PhoneHome`,
         a.`summa`,
         ROUND(COALESCE(p.`Paid`, 0), 2) AS `Paid`,
         ROUND(COALESCE(a.`summa`, 0) - COALESCE(p.`Paid`, 0), 2) AS `Debt`,
         p.`LastPayment`
    FROM `agreement` a
    LEFT JOIN (SELECT t.`AgreementId`, SUM(t.`summa`) AS `Paid`, MAX(t.`AData`) AS `LastPayment`
                 FROM `agreement_payment` t
                WHERE t.`IsDeleted` = 0
                GROUP BY t.`AgreementId`) p ON p.`AgreementId` = a.`AgreementId`
    LEFT JOIN `client` c ON c.`ClientId` = a.`ClientId`
   WHERE a.`IsDeleted` = 0
     AND a.`AData` <= CURDATE() - INTERVAL GREATEST(COALESCE(pDays, 0), 0) DAY
     AND ROUND(COALESCE(a.`summa`, 0) - COALESCE(p.`Paid`, 0), 2) > 0
   ORDER BY `Debt` DESC, a.`AData`, a.`AgreementId`;
END$$

DROP PROCEDURE IF EXISTS `GetClientAgreements`$$
-- Every live contract of one customer, the newest first, with its sum, what was paid on it,
-- what is owed and the day of the last payment.
CREATE PROCEDURE `GetClientAgreements`(IN pIDClient INT)
SQL SECURITY INVOKER
BEGIN
  SELECT a.`AgreementId`,
         a.`AData`,
         a.`Number`,
         korvana_address(c.`Street`, c.`Home`, c.`Apartment`) AS `Address`,
         a.`summa`,
         ROUND(COALESCE(p.`Paid`, 0), 2) AS `Paid`,
         ROUND(COALESCE(a.`summa`, 0) - COALESCE(p.`Paid`, 0), 2) AS `Debt`,
         p.`LastPayment`
    FROM `agreement` a
    LEFT JOIN (SELECT t.`AgreementId`, SUM(t.`summa`) AS `Paid`, MAX(t.`AData`) AS `LastPayment`
                 FROM `agreement_payment` t
                 JOIN `agreement` ta ON ta.`AgreementId` = t.`AgreementId`
                WHERE t.`IsDeleted` = 0 AND ta.`ClientId` = pIDClient
                GROUP BY t.`AgreementId`) p ON p.`AgreementId` = a.`AgreementId`
    LEFT JOIN `client` c ON c.`ClientId` = a.`ClientId`
   WHERE a.`IsDeleted` = 0 AND a.`ClientId` = pIDClient
   ORDER BY a.`AData` DESC, a.`AgreementId` DESC;
END$$

DROP PROCEDURE IF EXISTS `GetProductionList`$$
-- The live windows of the live contracts dated in the period, of one office and one window
-- profile (NULL: any): what the manufacturer makes. Width and height are the values of the
-- positions the window kind marks as its width and height, and for a kind without marks the
-- window's first two values; options and drip edges are listed by name; the state is the
-- last finished operation of the window in catalog order.
CREATE PROCEDURE `GetProductionList`(IN pBeginDate DATE, IN pEndDate DATE, IN pIDOffice INT,
                                     IN pIDWindowProfile INT)
SQL SECURITY INVOKER
BEGIN
  SELECT w.`AgreementWindowId`,
         a.`AgreementId`,
         a.`AData`,
         a.`Number`,
         CONCAT_WS(' ', c.`FirstName`, c.`SecondName`, c.`LastName`) AS `Customer`,
         o.`Name` AS `OfficeName`,
         g.`name` AS `WindowGroupName`,
         wt.`name` AS `WindowTypeName`,
         wp.`name` AS `WindowProfileName`,
         korvana_window_size(w.`AgreementWindowId`, 1) AS `Width`,
         korvana_window_size(w.`AgreementWindowId`, 2) AS `Height`,
         CAST((SELECT GROUP_CONCAT(DISTINCT m.`name` ORDER BY m.`name` SEPARATOR ', ')
                 FROM `agreement_window_option` ao
                 JOIN `window_option` wo ON wo.`WindowOptionId` = ao.`WindowOptionId`
                 JOIN `material` m ON m.`MaterialId` = wo.`MaterialId`
                WHERE ao.`AgreementWindowId` = w.`AgreementWindowId` AND ao.`IsDeleted` = 0)
              AS CHAR(255)) AS `Options`,
         CAST((SELECT GROUP_CONCAT(CONCAT(COALESCE(og.`name`, '?'), ' × ', COALESCE(ot.`amount`, 0))
                                   ORDER BY ot.`AgreementWindowOtlivId` SEPARATOR ', ')
                 FROM `agreement_window_otliv` ot
                 LEFT JOIN `otliv` ol ON ol.`OtlivId` = ot.`OtlivId`
                 LEFT JOIN `otliv_group` og ON og.`OtlivGroupId` = ol.`OtlivGroupId`
                WHERE ot.`AgreementWindowId` = w.`AgreementWindowId` AND ot.`IsDeleted` = 0)
              AS CHAR(255)) AS `Otlivs`,
         (SELECT op.`Name` FROM `agreement_window_operation_param_color` st
            JOIN `operation_param_color` op
              ON op.`OperationParamColorId` = st.`OperationParamColorId` AND op.`IsDeleted` = 0
             AND op.`Name` NOT IN ('TRUE', 'FALSE')
           WHERE st.`AgreementWindowId` = w.`AgreementWindowId` AND st.`IsDeleted` = 0
             AND st.`IsFinished` = 1
           ORDER BY op.`OperationParamColorId` DESC LIMIT 1) AS `State`
    FROM `agreement` a
    JOIN `agreement_window` w ON w.`AgreementId` = a.`AgreementId` AND w.`IsDeleted` = 0
    LEFT JOIN `client` c ON c.`ClientId` = a.`ClientId`
    LEFT JOIN `Office` o ON o.`OfficeId` = a.`OfficeId`
    LEFT JOIN `window` wi ON wi.`WindowId` = w.`WindowId`
    LEFT JOIN `window_group` g ON g.`WindowGroupId` = wi.`WindowGroupId`
    LEFT JOIN `window_type` wt ON wt.`WindowTypeId` = w.`WindowTypeId`
    LEFT JOIN `window_profile` wp ON wp.`WindowProfileId` = w.`WindowProfileId`
   WHERE a.`IsDeleted` = 0
     AND a.`AData` BETWEEN pBeginDate AND pEndDate
     AND (pIDOffice IS NULL OR a.`OfficeId` = pIDOffice)
     AND (pIDWindowProfile IS NULL OR w.`WindowProfileId` = pIDWindowProfile)
   ORDER BY a.`AData`, a.`AgreementId`, w.`AgreementWindowId`;
END$$

-- ---- prices (ours): a contract's price from the firm's price lists

DROP PROCEDURE IF EXISTS `korvana_get_agreement_price`$$
-- A contract's price: first its sums (the lines' total, the discount, what it comes to,
-- how many lines could not be priced and why the first one not, how many windows are
-- agreed, whether the firm has price lists at all); then every window's total; then the
-- lines, window by window, as korvana_agreement_price_line gives them.
CREATE PROCEDURE `korvana_get_agreement_price`(IN pIDAgreement INT)
SQL SECURITY INVOKER
BEGIN
  SELECT a.`AgreementId`, a.`summa`, COALESCE(a.`Discount`, 0) AS `Discount`,
         s.`Subtotal`, ROUND(s.`Subtotal` * COALESCE(a.`Discount`, 0) / 100, 2) AS `DiscountSum`,
         s.`Subtotal` - ROUND(s.`Subtotal` * COALESCE(a.`Discount`, 0) / 100, 2) AS `Total`,
         s.`Problems`, s.`FirstProblem`, s.`Windows`, s.`AgreedWindows`,
         COALESCE(a.`PriceDate`, a.`AData`) AS `PriceDate`,
         EXISTS (SELECT 1 FROM `price_list` pl WHERE pl.`IsDeleted` = 0) AS `HasPriceLists`
    FROM `agreement` a
   CROSS JOIN (SELECT ROUND(COALESCE(SUM(l.`amount`), 0), 2) AS `Subtotal`,
                      COALESCE(SUM(l.`Problem` IS NOT NULL), 0) AS `Problems`,
                      MIN(l.`Problem`) AS `FirstProblem`,
                      COUNT(DISTINCT l.`AgreementWindowId`) AS `Windows`,
                      COUNT(DISTINCT IF(l.`Agreed` = 1, l.`AgreementWindowId`, NULL)) AS `AgreedWindows`
                 FROM `korvana_agreement_price_line` l
                WHERE l.`AgreementId` = pIDAgreement) s
   WHERE a.`AgreementId` = pIDAgreement;
  SELECT l.`AgreementWindowId`, ROUND(COALESCE(SUM(l.`amount`), 0), 2) AS `Price`,
         MIN(l.`Problem`) AS `Problem`, MAX(l.`Agreed`) AS `Agreed`
    FROM `korvana_agreement_price_line` l
   WHERE l.`AgreementId` = pIDAgreement
   GROUP BY l.`AgreementWindowId`
   ORDER BY l.`AgreementWindowId`;
  SELECT l.`AgreementWindowId`, l.`Kind`, l.`Seq`, l.`name`, l.`quantity`, l.`Unit`, l.`price`,
         l.`amount`, l.`PriceListId`, l.`PriceDate`, l.`Problem`, l.`Agreed`
    FROM `korvana_agreement_price_line` l
   WHERE l.`AgreementId` = pIDAgreement
   ORDER BY l.`AgreementWindowId`, l.`Kind`, l.`Seq`;
END$$

DROP PROCEDURE IF EXISTS `korvana_price_agreement`$$
-- Agrees a contract's price: the lines of every window not yet agreed are recorded as they
-- stand today, so later lists and catalog prices leave them be. pAgain 1 first drops the
-- agreed lines and moves the contract's price date to today: every window is priced anew
-- under today's lists. When a line cannot be priced nothing is recorded (and an again
-- keeps the old price): the first set lists the contract's lines then, those that could
-- not be priced with why (empty when it was agreed). Then
-- the price as korvana_get_agreement_price gives it.
CREATE PROCEDURE `korvana_price_agreement`(IN pIDAgreement INT, IN pAgain INT)
SQL SECURITY INVOKER
BEGIN
  DECLARE vLock INT;
  DECLARE vProblems INT;
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  -- The contract's row first, so two workstations agreeing it at once take turns.
  SELECT a.`AgreementId` INTO vLock FROM `agreement` a
   WHERE a.`AgreementId` = pIDAgreement FOR UPDATE;
  IF pAgain = 1 THEN
    UPDATE `agreement` SET `PriceDate` = CURDATE() WHERE `AgreementId` = pIDAgreement;
    UPDATE `agreement_window_price` SET `IsDeleted` = 1
     WHERE `AgreementId` = pIDAgreement AND `IsDeleted` = 0;
  END IF;
  -- Problems are counted, not selected by (see korvana_get_window_price_basis: a condition
  -- on a column the view's union makes constant is not to be trusted on a second run).
  SELECT COALESCE(SUM(l.`Problem` IS NOT NULL), 0) INTO vProblems
    FROM `korvana_agreement_price_line` l
   WHERE l.`AgreementId` = pIDAgreement;
  IF vProblems > 0 THEN
    SELECT l.`AgreementWindowId`, l.`name`, l.`Problem`
      FROM `korvana_agreement_price_line` l
     WHERE l.`AgreementId` = pIDAgreement
     ORDER BY l.`AgreementWindowId`, l.`Kind`, l.`Seq`;
    ROLLBACK;
  ELSE
    SELECT NULL AS `AgreementWindowId`, NULL AS `name`, NULL AS `Problem` FROM DUAL WHERE FALSE;
    INSERT INTO `agreement_window_price`
           (`AgreementId`, `AgreementWindowId`, `Kind`, `Seq`, `name`, `quantity`, `Unit`,
            `price`, `amount`, `PriceListId`, `PriceDate`, `PricedAt`)
    SELECT l.`AgreementId`, l.`AgreementWindowId`, l.`Kind`, l.`Seq`, l.`name`, l.`quantity`,
           l.`Unit`, l.`price`, l.`amount`, l.`PriceListId`, l.`PriceDate`, NOW()
      FROM `korvana_price_line` l
     WHERE l.`AgreementId` = pIDAgreement
       AND NOT EXISTS (SELECT 1 FROM `agreement_window_price` p
                        WHERE p.`AgreementWindowId` = l.`AgreementWindowId`
                          AND p.`IsDeleted` = 0);
    COMMIT;
  END IF;
  CALL korvana_get_agreement_price(pIDAgreement);
END$$

DROP PROCEDURE IF EXISTS `korvana_get_period_price`$$
-- What each contract of a period comes to (as korvana_get_agreement_price's Total), and how
-- many of its lines could not be priced; nothing when the firm has no price list.
CREATE PROCEDURE `korvana_get_period_price`(IN pBeginDate DATE, IN pEndDate DATE)
SQL SECURITY INVOKER
BEGIN
  SELECT a.`AgreementId`,
         s.`Subtotal` - ROUND(s.`Subtotal` * COALESCE(a.`Discount`, 0) / 100, 2) AS `Price`,
         s.`Problems`
    FROM `agreement` a
    JOIN (SELECT l.`AgreementId`, ROUND(COALESCE(SUM(l.`amount`), 0), 2) AS `Subtotal`,
                 COALESCE(SUM(l.`Problem` IS NOT NULL), 0) AS `Problems`
            FROM `korvana_agreement_price_line` l
           WHERE l.`AData` BETWEEN pBeginDate AND pEndDate
           GROUP BY l.`AgreementId`) s ON s.`AgreementId` = a.`AgreementId`
   WHERE a.`IsDeleted` = 0
     AND EXISTS (SELECT 1 FROM `price_list` pl WHERE pl.`IsDeleted` = 0)
   ORDER BY a.`AgreementId`;
END$$

DROP PROCEDURE IF EXISTS `korvana_set_agreement_discount`$$
-- The contract's discount in percent (NULL: none); refused outside 0 to 100.
CREATE PROCEDURE `korvana_set_agreement_discount`(IN pIDAgreement INT, IN pDiscount DOUBLE)
SQL SECURITY INVOKER
BEGIN
  IF pDiscount < 0 OR pDiscount > 100 THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Скидка должна быть от 0 до 100 %';
  END IF;
  UPDATE `agreement` SET `Discount` = pDiscount WHERE `AgreementId` = pIDAgreement;
END$$

DROP PROCEDURE IF EXISTS `korvana_get_window_price_basis`$$
-- What the window editor prices a window by while its sizes are typed: the window's list
-- (none: Problem says why), the firm's markup, the positions marked width and height, and
-- the sum of its other lines (materials, drip edges, installation); then the list's table.
CREATE PROCEDURE `korvana_get_window_price_basis`(IN pIDAgreementWindow INT)
SQL SECURITY INVOKER
BEGIN
  DECLARE vList INT;
  DECLARE vOther DOUBLE;
  DECLARE vOtherProblems INT;
  SET vList = (SELECT p.`PriceListId` FROM `korvana_price_window` p
                WHERE p.`AgreementWindowId` = pIDAgreementWindow);
  -- The line kind is tested in the sums, not in WHERE: MariaDB 10.11 pushes a condition on
  -- the view's constant Kind column into its union and, on the second run of the statement
  -- in a session, loses the rows (or refuses the sums as a subquery).
  SELECT ROUND(COALESCE(SUM(IF(l.`Kind` <> 1, l.`amount`, 0)), 0), 2),
         COALESCE(SUM(l.`Kind` <> 1 AND l.`Problem` IS NOT NULL), 0)
    INTO vOther, vOtherProblems
    FROM `korvana_price_line` l
   WHERE l.`AgreementWindowId` = pIDAgreementWindow;
  SELECT b.`AgreementWindowId`, b.`PriceListId`, b.`PriceListName`, b.`Scheme`, b.`Rounding`,
         b.`AreaPrice`, b.`MinArea`,
         (SELECT COALESCE(MAX(t.`Markup`), 0) FROM `price_setting` t
           WHERE t.`PriceSettingId` = 1) AS `Markup`,
         (SELECT g.`SizePositionId` FROM `window_group_size_position` g
           WHERE g.`WindowGroupId` = b.`WindowGroupId` AND g.`IsDeleted` = 0 AND g.`Measure` = 1
           LIMIT 1) AS `WidthPositionId`,
         (SELECT g.`SizePositionId` FROM `window_group_size_position` g
           WHERE g.`WindowGroupId` = b.`WindowGroupId` AND g.`IsDeleted` = 0 AND g.`Measure` = 2
           LIMIT 1) AS `HeightPositionId`,
         vOther AS `OtherSum`, vOtherProblems AS `OtherProblems`,
         CASE
           WHEN b.`WindowProfileId` IS NULL OR b.`PriceListId` IS NULL
             OR NOT (b.`HasWidthMark` AND b.`HasHeightMark`) THEN b.`Problem`
         END AS `Problem`,
         EXISTS (SELECT 1 FROM `price_list` pl WHERE pl.`IsDeleted` = 0) AS `HasPriceLists`
    FROM `korvana_price_window_base` b
   WHERE b.`AgreementWindowId` = pIDAgreementWindow;
  SELECT c.`Width`, c.`Height`, c.`price`
    FROM `price_list_cell` c
   WHERE c.`PriceListId` = vList AND c.`IsDeleted` = 0
   ORDER BY c.`Width`, c.`Height`, c.`PriceListCellId`;
END$$

DROP PROCEDURE IF EXISTS `korvana_get_price_list_cells`$$
-- The table of a price list, node by node.
CREATE PROCEDURE `korvana_get_price_list_cells`(IN pIDPriceList INT)
SQL SECURITY INVOKER
BEGIN
  SELECT c.`PriceListCellId`, c.`PriceListId`, c.`Width`, c.`Height`, c.`price`, c.`IsDeleted`
    FROM `price_list_cell` c
   WHERE c.`PriceListId` = pIDPriceList AND c.`IsDeleted` = 0
   ORDER BY c.`Height`, c.`Width`, c.`PriceListCellId`;
END$$

DROP PROCEDURE IF EXISTS `korvana_set_price_list_cells`$$
-- Replaces a price list's table with the one given as JSON, [[width, height, price], ...]
-- in millimetres and roubles, in one transaction: the table stands whole, old or new.
CREATE PROCEDURE `korvana_set_price_list_cells`(IN pIDPriceList INT, IN pCells LONGTEXT)
SQL SECURITY INVOKER
BEGIN
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    ROLLBACK;
    RESIGNAL;
  END;
  START TRANSACTION;
  UPDATE `price_list_cell` SET `IsDeleted` = 1
   WHERE `PriceListId` = pIDPriceList AND `IsDeleted` = 0;
  INSERT INTO `price_list_cell` (`PriceListId`, `Width`, `Height`, `price`)
  SELECT pIDPriceList, j.`w`, j.`h`, j.`p`
    FROM JSON_TABLE(pCells, '$[*]' COLUMNS (`w` INT PATH '$[0]', `h` INT PATH '$[1]',
                                           `p` DOUBLE PATH '$[2]')) j;
  COMMIT;
END$$

DROP PROCEDURE IF EXISTS `korvana_get_price_lists`$$
CREATE PROCEDURE `korvana_get_price_lists`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`PriceListId`, t.`name`, t.`ValidFrom`, t.`Scheme`, t.`Rounding`,
         t.`WindowProfileId`, t.`WindowGroupId`, t.`WindowTypeId`, t.`AreaPrice`, t.`MinArea`,
         t.`IsDeleted`
    FROM `price_list` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`ValidFrom` DESC, t.`PriceListId` DESC;
END$$

DROP PROCEDURE IF EXISTS `korvana_del_price_list`$$
CREATE PROCEDURE `korvana_del_price_list`(IN pPriceListId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `price_list` SET `IsDeleted` = 1 WHERE `PriceListId` = pPriceListId;
  UPDATE `price_list_cell` SET `IsDeleted` = 1 WHERE `PriceListId` = pPriceListId;
END$$

DROP PROCEDURE IF EXISTS `korvana_get_material_prices`$$
-- Every live material with its price row (the price and unit NULL where it has none yet).
CREATE PROCEDURE `korvana_get_material_prices`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`MaterialPriceId`, t.`MaterialId`, t.`price`, t.`Unit`, t.`IsDeleted`
    FROM `material_price` t
    JOIN `material` m ON m.`MaterialId` = t.`MaterialId` AND m.`IsDeleted` = 0
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`MaterialPriceId`;
END$$

DROP PROCEDURE IF EXISTS `korvana_del_material_price`$$
CREATE PROCEDURE `korvana_del_material_price`(IN pMaterialPriceId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `material_price` SET `IsDeleted` = 1 WHERE `MaterialPriceId` = pMaterialPriceId;
END$$

DROP PROCEDURE IF EXISTS `korvana_get_otliv_group_prices`$$
CREATE PROCEDURE `korvana_get_otliv_group_prices`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`OtlivGroupPriceId`, t.`OtlivGroupId`, t.`price`, t.`IsDeleted`
    FROM `otliv_group_price` t
    JOIN `otliv_group` g ON g.`OtlivGroupId` = t.`OtlivGroupId` AND g.`IsDeleted` = 0
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`OtlivGroupPriceId`;
END$$

DROP PROCEDURE IF EXISTS `korvana_del_otliv_group_price`$$
CREATE PROCEDURE `korvana_del_otliv_group_price`(IN pOtlivGroupPriceId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `otliv_group_price` SET `IsDeleted` = 1 WHERE `OtlivGroupPriceId` = pOtlivGroupPriceId;
END$$

DROP PROCEDURE IF EXISTS `korvana_get_installation_prices`$$
CREATE PROCEDURE `korvana_get_installation_prices`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`InstallationPriceId`, t.`WindowGroupId`, t.`ApartmentPlanningId`, t.`price`,
         t.`IsDeleted`
    FROM `installation_price` t
   WHERE t.`IsDeleted` = 0
   ORDER BY t.`InstallationPriceId`;
END$$

DROP PROCEDURE IF EXISTS `korvana_del_installation_price`$$
CREATE PROCEDURE `korvana_del_installation_price`(IN pInstallationPriceId INT)
SQL SECURITY INVOKER
BEGIN
  UPDATE `installation_price` SET `IsDeleted` = 1
   WHERE `InstallationPriceId` = pInstallationPriceId;
END$$

DROP PROCEDURE IF EXISTS `korvana_get_price_setting`$$
CREATE PROCEDURE `korvana_get_price_setting`()
SQL SECURITY INVOKER
BEGIN
  SELECT t.`PriceSettingId`, t.`Markup` FROM `price_setting` t WHERE t.`PriceSettingId` = 1;
END$$

DELIMITER ;

-- ------------------------------------------------------------------------- installation
-- When a contract is installed: a day and, when agreed, a time; a contract has at most one
-- booking. Its installers are the contract's workmen whose trade installs (its name begins
-- with "Монтаж").

CREATE TABLE IF NOT EXISTS `agreement_installation` (
  `AgreementId` INT NOT NULL,
  `InstallDate` DATE NULL,
  `InstallTime` TIME NULL,
  PRIMARY KEY (`AgreementId`),
  KEY `ix_InstallDate` (`InstallDate`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

DELIMITER $$

DROP PROCEDURE IF EXISTS `SetAgreementInstallation`$$
-- Books the contract for that day and time (NULL: no time agreed), or, with no day, takes
-- the booking back. One statement: a booking is never half written.
CREATE PROCEDURE `SetAgreementInstallation`(IN pIDAgreement INT, IN pDate DATE,
                                            IN pTime VARCHAR(5) CHARACTER SET utf8mb4)
SQL SECURITY INVOKER
BEGIN
  INSERT INTO `agreement_installation` (`AgreementId`, `InstallDate`, `InstallTime`)
  VALUES (pIDAgreement, pDate, IF(pDate IS NULL OR NULLIF(TRIM(pTime), '') IS NULL, NULL,
                                  CAST(CONCAT(TRIM(pTime), ':00') AS TIME)))
  ON DUPLICATE KEY UPDATE `InstallDate` = VALUES(`InstallDate`),
                          `InstallTime` = VALUES(`InstallTime`);
END$$

DROP PROCEDURE IF EXISTS `GetInstallations`$$
-- The bookings of the live contracts from pBeginDate to pEndDate, one row per contract and
-- installer (a contract without one has a row without), with how many contracts that
-- installer is booked for that day; then the live contracts dated in the working period
-- pPeriodBegin to pPeriodEnd that have no day yet (no installer, no day).
CREATE PROCEDURE `GetInstallations`(IN pBeginDate DATE, IN pEndDate DATE,
                                    IN pPeriodBegin DATE, IN pPeriodEnd DATE)
SQL SECURITY INVOKER
BEGIN
  SELECT b.* FROM (
    -- A workman listed twice on a contract books it once.
    SELECT DISTINCT a.`AgreementId`,
           a.`Number`,
           i.`InstallDate`,
           TIME_FORMAT(i.`InstallTime`, '%H:%i') AS `InstallTime`,
           CONCAT_WS(' ', c.`FirstName`, c.`SecondName`, c.`LastName`) AS `Customer`,
           korvana_address(c.`Street`, c.`Home`, c.`Apartment`) AS `Address`,
           wk.`WorkmanId`,
           CONCAT_WS(' ', wk.`FirstName`, wk.`SecondName`) AS `Installer`,
           CASE WHEN wk.`WorkmanId` IS NULL THEN 0 ELSE
             (SELECT COUNT(DISTINCT i2.`AgreementId`)
                FROM `agreement_installation` i2
                JOIN `agreement` a2 ON a2.`AgreementId` = i2.`AgreementId` AND a2.`IsDeleted` = 0
                JOIN `agreement_workman` aw2
                  ON aw2.`AgreementId` = i2.`AgreementId` AND aw2.`IsDeleted` = 0
                 AND aw2.`WorkmanId` = wk.`WorkmanId`
               WHERE i2.`InstallDate` = i.`InstallDate`) END AS `Booked`
      FROM `agreement_installation` i
      JOIN `agreement` a ON a.`AgreementId` = i.`AgreementId` AND a.`IsDeleted` = 0
      LEFT JOIN `client` c ON c.`ClientId` = a.`ClientId`
      LEFT JOIN (`agreement_workman` aw
                 JOIN `workman` wk ON wk.`WorkmanId` = aw.`WorkmanId` AND wk.`IsDeleted` = 0
                 JOIN `workman_group` g ON g.`WorkmanGroupId` = wk.`WorkmanGroupId`
                  AND g.`name` LIKE 'Монтаж%')
        ON aw.`AgreementId` = a.`AgreementId` AND aw.`IsDeleted` = 0
     WHERE i.`InstallDate` BETWEEN pBeginDate AND pEndDate
    UNION ALL
    SELECT a.`AgreementId`, a.`Number`, NULL, NULL,
           CONCAT_WS(' ', c.`FirstName`, c.`SecondName`, c.`LastName`),
           korvana_address(c.`Street`, c.`Home`, c.`Apartment`),
           NULL, NULL, 0
      FROM `agreement` a
      LEFT JOIN `client` c ON c.`ClientId` = a.`ClientId`
      LEFT JOIN `agreement_installation` i ON i.`AgreementId` = a.`AgreementId`
     WHERE a.`IsDeleted` = 0 AND a.`AData` BETWEEN pPeriodBegin AND pPeriodEnd
       AND i.`InstallDate` IS NULL
  ) b
  ORDER BY b.`InstallDate` IS NULL, b.`InstallDate`, b.`InstallTime` IS NULL, b.`InstallTime`,
           b.`Number`, b.`AgreementId`, b.`Installer`;
END$$

DROP PROCEDURE IF EXISTS `GetInstallationOrder`$$
-- The installers' order: the live contracts booked from pBeginDate to pEndDate, by day and
-- time, with the full address, phones, the installers, the windows (kind and width × height)
-- and what is still to be collected.
CREATE PROCEDURE `GetInstallationOrder`(IN pBeginDate DATE, IN pEndDate DATE)
SQL SECURITY INVOKER
BEGIN
  SELECT a.`AgreementId`,
         i.`InstallDate`,
         TIME_FORMAT(i.`InstallTime`, '%H:%i') AS `InstallTime`,
         a.`Number`,
         CONCAT_WS(' ', c.`FirstName`, c.`SecondName`, c.`LastName`) AS `Customer`,
         CONCAT_WS(', ', NULLIF(korvana_address(c.`Street`, c.`Home`, c.`Apartment`), ''),
                   NULLIF(CONCAT('подъезд ', c.`Entrance`), 'подъезд '),
                   NULLIF(CONCAT('этаж ', c.`FLOOR`), 'этаж ')) AS `Address`,
         CAST(CONCAT_WS(', ', NULLIF(c.`PhoneMobile`, ''), NULLIF(c.`PhoneHome`, ''))
              AS CHAR(255)) AS `Phones`,
         CAST((SELECT GROUP_CONCAT(CONCAT_WS(' ', wk.`FirstName`, wk.`SecondName`)
                                   ORDER BY wk.`FirstName` SEPARATOR ', ')
                 FROM `agreement_workman` aw
                 JOIN `workman` wk ON wk.`WorkmanId` = aw.`WorkmanId` AND wk.`IsDeleted` = 0
                 JOIN `workman_group` g ON g.`WorkmanGroupId` = wk.`WorkmanGroupId`
                  AND g.`name` LIKE 'Монтаж%'
                WHERE aw.`AgreementId` = a.`AgreementId` AND aw.`IsDeleted` = 0)
              AS CHAR(255)) AS `Installers`,
         CAST((SELECT GROUP_CONCAT(CONCAT(COALESCE(g.`name`, '?'), ' ',
                                          COALESCE(korvana_window_size(w.`AgreementWindowId`, 1), '?'),
                                          ' × ',
                                          COALESCE(korvana_window_size(w.`AgreementWindowId`, 2), '?'))
                                   ORDER BY w.`AgreementWindowId` SEPARATOR '; ')
                 FROM `agreement_window` w
                 LEFT JOIN `window` wi ON wi.`WindowId` = w.`WindowId`
                 LEFT JOIN `window_group` g ON g.`WindowGroupId` = wi.`WindowGroupId`
                WHERE w.`AgreementId` = a.`AgreementId` AND w.`IsDeleted` = 0)
              AS CHAR(255)) AS `Windows`,
         ROUND(COALESCE(a.`summa`, 0)
               - COALESCE((SELECT SUM(p.`summa`) FROM `agreement_payment` p
                            WHERE p.`AgreementId` = a.`AgreementId` AND p.`IsDeleted` = 0), 0),
               2) AS `Debt`
    FROM `agreement_installation` i
    JOIN `agreement` a ON a.`AgreementId` = i.`AgreementId` AND a.`IsDeleted` = 0
    LEFT JOIN `client` c ON c.`ClientId` = a.`ClientId`
   WHERE i.`InstallDate` BETWEEN pBeginDate AND pEndDate
   ORDER BY i.`InstallDate`, i.`InstallTime` IS NULL, i.`InstallTime`, a.`Number`, a.`AgreementId`;
END$$

DELIMITER ;

DELIMITER $$

DROP PROCEDURE IF EXISTS `GetAgreementInstallation`$$
-- The booking of one contract: its day and time, or no row.
CREATE PROCEDURE `GetAgreementInstallation`(IN pIDAgreement INT)
SQL SECURITY INVOKER
BEGIN
  SELECT i.`AgreementId`, i.`InstallDate`, TIME_FORMAT(i.`InstallTime`, '%H:%i') AS `InstallTime`
    FROM `agreement_installation` i
   WHERE i.`AgreementId` = pIDAgreement AND i.`InstallDate` IS NOT NULL;
END$$

DELIMITER ;

-- ---------------------------------------------------------------------- schema version
-- Kept last: the version moves on only once every step above has gone through (each step
-- finds what is already in place, so a run cut short is finished by running the script
-- again). 1 was the first release; 2 is this one, with the tables and nullable columns added
-- since. A re-run finds 2 and keeps it.
UPDATE `schema_version` SET `version` = 2 WHERE `SchemaVersionId` = 1 AND `version` < 2;
