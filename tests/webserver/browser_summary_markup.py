#!/usr/bin/python3
"""Takes the Summary road in headless Chromium through the browser's own
submissions: the English log-in form (POST), the main menu's Summary Report,
a department whose name holds Thai text, "&" and "'", the report form with
a typed date range, and its Report button.
Arguments: the server's base address, a log-on word, the department's
option text, the JSON file for the findings and the screenshot file.
Writes what it saw as JSON and exits 0; exits 1 when the road breaks."""
import sys
import urllib.parse

from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select

from browser_log_in import log_in_english, quit_browser, start_browser, submit, wait_for, write_findings
from browser_report_road import choose_menu, press


def type_into(driver, name, text):
    box = driver.find_element(By.NAME, name)
    box.clear()
    box.send_keys(text)


def main():
    base, word, department, findings_file, screenshot = sys.argv[1:6]
    driver, profile = start_browser()
    findings = {}
    try:
        driver.get(base + "/")
        wait_for(driver, "Welcome to - Ovira System Web Service", "welcome page")
        findings["title"] = driver.title
        submit(driver)
        log_in_english(driver, word)
        # A POST leaves its fields out of the address.
        findings["log_in_url"] = driver.current_url

        choose_menu(driver, "Summary Report")
        submit(driver)
        wait_for(driver, "Please select Department for do Report", "department page")
        findings["departments"] = [o.text for o in Select(driver.find_element(By.NAME, "MENU")).options]
        choose_menu(driver, department)
        press(driver, "OK")
        wait_for(driver, "CMD_SUMMARY_SUB", "report form")
        findings["form_url"] = driver.current_url
        findings["department_sent"] = "MENU=" + urllib.parse.quote_plus(department, safe="") in driver.current_url
        findings["extensions"] = [o.text for o in Select(driver.find_element(By.NAME, "MENU")).options]
        # The report of the extension, whose name holds the markup: the form
        # leaves it unchosen until it is picked.
        Select(driver.find_element(By.NAME, "MENU")).select_by_index(0)

        type_into(driver, "DATE1", "01/01/2024")
        type_into(driver, "DATE2", "31/01/2024")
        press(driver, "Report")
        wait_for(driver, "</table>", "report page")
        wait_for(driver, "CMD_SUMMARY_SUB_REPORT", "report page")
        findings["report_url"] = driver.current_url
        findings["rows"] = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                            for row in driver.find_elements(By.TAG_NAME, "tr")]
        findings["report_title"] = driver.title
        findings["images"] = driver.execute_script("return document.images.length")
        findings["scripts"] = driver.execute_script("return document.scripts.length")
        findings["body_text"] = driver.find_element(By.TAG_NAME, "body").text
        driver.save_screenshot(screenshot)
    except Exception as e:  # pylint: disable=broad-except
        print("browser Summary road failed at:", repr(e), "\n", driver.current_url, "\n", driver.page_source)
        return 1
    finally:
        quit_browser(driver, profile)
    write_findings(findings_file, findings)
    return 0


if __name__ == "__main__":
    sys.exit(main())
