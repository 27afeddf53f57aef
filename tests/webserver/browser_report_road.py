#!/usr/bin/python3
"""Walks the report road in headless Chromium as a user whose account is
limited to Sales: English log-in, the main menu's Summary Report, the
department page (Sales only), the report form of a department, its Back
button, the Billing department page (no "ALL DEPARTMENT") and the log-out.
Arguments: the server's base address and a log-on word.
Exits 0 when every page is the one expected, else prints why and exits 1."""
import sys

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

from browser_log_in import log_in_english, quit_browser, start_browser, submit, wait_for


def press(driver, label):
    """Clicks the submit button whose text, without its blanks, is label."""
    for button in driver.find_elements(By.CSS_SELECTOR, "input[type=submit]"):
        if button.get_attribute("value").strip() == label:
            button.click()
            return
    raise AssertionError("no button " + label)


def choose_menu(driver, text):
    Select(driver.find_element(By.NAME, "MENU")).select_by_visible_text(text)


def main():
    base, word = sys.argv[1], sys.argv[2]
    driver, profile = start_browser()
    try:
        driver.get(base + "/")
        wait_for(driver, "Welcome to - Ovira System Web Service", "welcome page")
        submit(driver)
        log_in_english(driver, word)

        choose_menu(driver, "Summary Report")
        submit(driver)
        wait_for(driver, "Please select Department for do Report", "department page")
        shown = [o.text for o in Select(driver.find_element(By.NAME, "MENU")).options]
        # The English page names the departments in English; what it sends
        # is the Thai path the calls are matched by.
        assert shown == ["ALL DEPARTMENT", "[ Sales Dept ]", "[ Sales Dept ]\\[ Eastern ]"], shown

        choose_menu(driver, "[ Sales Dept ]\\[ Eastern ]")
        press(driver, "OK")
        wait_for(driver, "List of Extension in Department : [ Sales Dept ]\\[ Eastern ]", "report form")
        shown = [o.text for o in Select(driver.find_element(By.NAME, "MENU")).options]
        assert shown == ["< 1101 > : East One"], shown
        sites = [o.text for o in Select(driver.find_element(By.NAME, "PABXCODE")).options]
        assert sites == ["ALL", "PABX-1", "PABX-2", "PABX-3", "PABX-4"], sites
        assert driver.find_element(By.NAME, "TIME1").get_attribute("value") == "00:00:00"
        assert driver.find_element(By.NAME, "SUM3").is_selected()
        assert not driver.find_element(By.NAME, "SUM1").is_selected()
        assert "LOGINUSER=" in driver.current_url and "%5B+Sales+%5D" in driver.current_url, driver.current_url

        press(driver, "Back")
        wait_for(driver, "Please select Department for do Report", "department page after Back")
        press(driver, "Back")
        wait_for(driver, "Please select menu for do report", "main menu after Back")

        choose_menu(driver, "Billing Report")
        submit(driver)
        wait_for(driver, "Please select Department for do Report", "Billing department page")
        shown = [o.text for o in Select(driver.find_element(By.NAME, "MENU")).options]
        assert shown == ["[ Sales Dept ]", "[ Sales Dept ]\\[ Eastern ]"], shown
        press(driver, "Back")
        wait_for(driver, "Please select menu for do report", "main menu again")
        choose_menu(driver, "Log Out")
        submit(driver)
        wait_for(driver, "Please insert User and Password", "start page after the log-out")
    except Exception as e:  # pylint: disable=broad-except
        print("browser road failed at:", repr(e), "\n", driver.current_url, "\n", driver.page_source)
        return 1
    finally:
        quit_browser(driver, profile)
    return 0


if __name__ == "__main__":
    sys.exit(main())
