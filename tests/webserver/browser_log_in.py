#!/usr/bin/python3
"""Walks the web report server's road in headless Chromium: the welcome
page, the language page, the English log-in page, the main menu and the
log-out. Arguments: the server's base address and a log-on word.
Exits 0 when every page is the one expected, else prints why and exits 1."""
import sys
import time

from selenium import webdriver
from selenium.common.exceptions import StaleElementReferenceException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select


def wait_for(driver, text, what):
    """The page holds the text within 20 s (a click loads the next page)."""
    end = time.time() + 20
    while time.time() < end:
        try:
            if text in driver.page_source:
                return
        except StaleElementReferenceException:
            pass
        time.sleep(0.1)
    raise AssertionError(what)


def submit(driver):
    """Clicks the page's first submit button; the welcome page reloads
    itself every 5 s, so a button found just before a reload is looked up
    again."""
    for _ in range(5):
        try:
            driver.find_element(By.CSS_SELECTOR, "input[type=submit]").click()
            return
        except StaleElementReferenceException:
            time.sleep(0.2)
    raise AssertionError("no submit button to click")


def main():
    base, word = sys.argv[1], sys.argv[2]
    options = webdriver.ChromeOptions()
    for a in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--disable-gpu"):
        options.add_argument(a)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.get(base + "/")
        wait_for(driver, "Welcome to - Ovira System Web Service", "welcome page")
        submit(driver)
        # Language mode "0": the browser chooses.
        wait_for(driver, "Select language for Report", "language page")
        Select(driver.find_element(By.NAME, "MENU")).select_by_visible_text("English Report")
        submit(driver)
        wait_for(driver, "Please insert User and Password", "English log-in page")
        driver.find_element(By.NAME, "LOGIN").send_keys("@" + word)
        driver.find_element(By.NAME, "PASSWORD").send_keys("@" + word)
        submit(driver)
        wait_for(driver, "Please select menu for do report", "main menu")
        assert word not in driver.current_url, "the word stands in the address"
        key = driver.find_element(By.NAME, "LOGINUSER").get_attribute("value")
        assert len(key) == 32, "session key"
        Select(driver.find_element(By.NAME, "MENU")).select_by_visible_text("Log Out")
        submit(driver)
        wait_for(driver, "Select language for Report", "start page after the log-out")
    except Exception as e:  # pylint: disable=broad-except
        print("browser road failed at:", e, "\n", driver.current_url, "\n", driver.page_source)
        return 1
    finally:
        driver.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
